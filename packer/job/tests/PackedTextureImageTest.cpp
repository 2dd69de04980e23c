/*
 * Checks the pixel work behind a packed sheet: masked copies with quarter turns, the turning of
 * normals, and what a PackedTextureImage holds after painting and finishing. The copy is compared
 * first with positions worked out by hand and then with a slow reference that moves one pixel at a
 * time. The image tests build a group over a texture file, place it by hand on a sheet, call
 * paint() and then, where background or bleed matters, finalize(). Until finalize() runs,
 * uncovered pixels are 0; afterwards they hold bleed or background.
 */
#include "JobTestScene.h"

#include <Error.h>
#include <ImageCache.h>
#include <PackedTextureImage.h>

#include <QFile>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace JobTesting;

namespace {

// The rectangle of destination pixels with non-zero alpha.
QRect writtenRect(const QImage& image)
{
    // A null QRect joined with a pixel gives that pixel, so this grows into the bounding box and
    // stays null when nothing was written. Gaps inside the box do not show.
    QRect rect;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                rect |= QRect(x, y, 1, 1);
    return rect;
}

QRgb flatNormal()
{
    // Alpha is 0, as in the background of a transparent image. Tests of opaque images add
    // 0xFF000000 to it.
    return qRgba(127, 127, 255, 0);
}

QImage fullMask(QSize size)
{
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(255);
    return mask;
}

QImage emptyArgb(QSize size)
{
    // Alpha 0 is what writtenRect() takes as not written.
    return filledImage(size, 0);
}

// Pixel (x, y) of the source is qRgba(x, y, 7, 255): every pixel tells where it came from.
QImage positionImage(QSize size)
{
    // Coordinates must stay below 256 to fit a colour channel. The alpha of 255 lets writtenRect()
    // see the copied pixels.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x, y, 7, 255));
    return image;
}

class PackedTextureImageTest : public testing::Test
{
protected:
    // One group with a single rectangular shape over a texture of the type; the shape covers
    // the UV rectangle given.
    QSharedPointer<TextureSetGroup> rectGroup(const QString& type, const QImage& texture, const QRectF& uv)
    {
        // The counter keeps two textures of one type in the same test from being written to one
        // file.
        const QString path = scene.writeTexture(type + QString::number(m_count++) + ".png", texture);
        return scene.group({TextureSetEntry(type, path, texture.size())},
                           {uvRect(uv.x(), uv.y(), uv.width(), uv.height())});
    }

    PaintScene scene;

private:
    int m_count = 0;
};

TEST(CopyMaskedPixels, QuarterTurnsMapTheTenByFourRegionAsTheTableSays)
{
    const QImage source = positionImage(QSize(10, 4));
    const QPoint position(20, 20);
    struct Case
    {
        int rotation;
        QRect written;
        QPoint firstPixel;
        QPoint lastPixel;
    };
    // The position is the corner about which the region turns, not the top left of the result. At
    // 90 degrees pixel (sx, sy) goes to (20 - 1 - sy, 20 + sx), so the first one, (0, 0), lands on
    // (19, 20) and the last, (9, 3), on (16, 29); the region is then 4 wide and 10 high. An angle
    // that is no quarter turn writes nothing.
    const QList<Case> cases{
        {0, QRect(QPoint(20, 20), QPoint(29, 23)), {20, 20}, {29, 23}},
        {90, QRect(QPoint(16, 20), QPoint(19, 29)), {19, 20}, {16, 29}},
        {180, QRect(QPoint(10, 16), QPoint(19, 19)), {19, 19}, {10, 16}},
        {270, QRect(QPoint(20, 10), QPoint(23, 19)), {20, 19}, {23, 10}},
        {45, QRect(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        QImage destination = emptyArgb(QSize(40, 40));
        copyMaskedPixels(source, QPoint(0, 0), fullMask(source.size()), destination, QPoint(0, 0), c.rotation,
                         position, false);
        EXPECT_EQ(writtenRect(destination), c.written);
        // Nothing is written at 45 degrees, so there are no corner pixels to compare.
        if (c.written.isNull())
            continue;
        EXPECT_EQ(destination.pixel(c.firstPixel), qRgba(0, 0, 7, 255));
        EXPECT_EQ(destination.pixel(c.lastPixel), qRgba(9, 3, 7, 255));
    }
}

TEST(CopyMaskedPixels, AnyMaskAlphaCopiesTheWholePixelAndZeroSkipsIt)
{
    const QImage source = positionImage(QSize(4, 1));
    QImage mask(QSize(4, 1), QImage::Format_Alpha8);
    // The mask switches and does not blend: alpha 1 copies a pixel as fully as 255 does.
    const uchar alphas[] = {0, 1, 128, 255};
    for (int x = 0; x < 4; ++x)
        mask.scanLine(0)[x] = alphas[x];
    QImage destination = emptyArgb(QSize(4, 1));
    copyMaskedPixels(source, QPoint(0, 0), mask, destination, QPoint(0, 0), 0, QPoint(0, 0), false);
    EXPECT_EQ(destination.pixel(0, 0), 0u);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(destination.pixel(x, 0), qRgba(x, 0, 7, 255));
}

TEST(CopyMaskedPixels, WritesOutsideTheDestinationAreSkippedAndReadsClamped)
{
    const QImage source = positionImage(QSize(6, 6));
    // The mask reaches two pixels past the source's right and bottom edges.
    const QImage mask = fullMask(QSize(8, 8));
    // Each position pushes part of the 8 x 8 copy over the edges of the 5 x 5 destination and
    // leaves some of it inside. At 90 degrees from (2, -3) the columns run from 1 down to -6 and
    // the rows from -3 to 4, so columns 0 and 1 are still written.
    for (const auto& [rotation, position] :
         QList<std::pair<int, QPoint>>{{0, QPoint(-3, -3)}, {90, QPoint(2, -3)}, {180, QPoint(4, 4)}, {270, QPoint(-2, 9)}}) {
        SCOPED_TRACE(rotation);
        QImage destination = emptyArgb(QSize(5, 5));
        copyMaskedPixels(source, QPoint(0, 0), mask, destination, QPoint(0, 0), rotation, position, false);
        EXPECT_FALSE(writtenRect(destination).isEmpty());
    }
    // Here the whole mask fits, so its last two rows and columns show the clamped reads: (7, 7)
    // repeats source pixel (5, 5), and (7, 2) repeats (5, 2).
    QImage destination = emptyArgb(QSize(10, 10));
    copyMaskedPixels(source, QPoint(0, 0), mask, destination, QPoint(0, 0), 0, QPoint(0, 0), false);
    EXPECT_EQ(destination.pixel(7, 7), qRgba(5, 5, 7, 255));
    EXPECT_EQ(destination.pixel(7, 2), qRgba(5, 2, 7, 255));
}

// The pixel copy one pixel at a time, as the table of quarter turns states it.
QImage copiedPixelByPixel(const QImage& source, QPoint sourceOrigin, const QImage& mask, QImage destination,
                          QPoint maskOrigin, int rotation, QPoint position, bool rotateNormals)
{
    // The conversion gives RGB32 pixels an alpha of 255 whatever their stored byte says. The
    // destination comes in by value, so the caller's image stays as it was.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (int my = 0; my < mask.height(); ++my) {
        for (int mx = 0; mx < mask.width(); ++mx) {
            if (qAlpha(mask.pixel(mx, my)) == 0)
                continue;
            // A read past the source repeats the nearest edge pixel; it is not skipped.
            QRgb value = argb.pixel(std::clamp(sourceOrigin.x() + mx, 0, argb.width() - 1),
                                    std::clamp(sourceOrigin.y() + my, 0, argb.height() - 1));
            // Two origins are at work: sourceOrigin says where to read, while maskOrigin places
            // the mask in the frame that is turned. Moving sourceOrigin alone changes the value
            // but not the target.
            const int sx = maskOrigin.x() + mx;
            const int sy = maskOrigin.y() + my;
            // The -1 comes from mirroring a pixel and not a point: pixel sy covers sy to sy + 1,
            // which mirrored is -sy - 1 to -sy, and the lower end is the new index. With position
            // 10 and sy 0, a 90 degree turn gives column 9.
            QPoint target;
            if (rotation == 0)
                target = QPoint(position.x() + sx, position.y() + sy);
            else if (rotation == 90)
                target = QPoint(position.x() - 1 - sy, position.y() + sx);
            else if (rotation == 180)
                target = QPoint(position.x() - 1 - sx, position.y() - 1 - sy);
            else if (rotation == 270)
                target = QPoint(position.x() + sy, position.y() - 1 - sx);
            else
                continue;
            // The angle is one of the four quarter turns by now, and for 0 the normal comes back
            // unchanged.
            if (rotateNormals)
                value = PackedTextureImage::rotateNormalPixel(value, rotation);
            // Clipping looks at the turned target, so a pixel is dropped for where it lands, not
            // for where it was read.
            if (destination.rect().contains(target))
                destination.setPixel(target, value);
        }
    }
    return destination;
}

TEST(CopyMaskedPixels, AgreesWithAPixelByPixelCopyForEveryTurnSourceFormatAndClipping)
{
    // Mask alphas 0 (a third of them), 1 and above; sources with every alpha and channel.
    QImage mask(QSize(13, 9), QImage::Format_Alpha8);
    // The alpha is 0 where x * 7 + y * 13 is divisible by 3. Elsewhere the | 1, applied after the
    // remainder, makes it odd and so never 0: at (2, 0), 14 leaves 2, and 74 | 1 gives 75.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.scanLine(y)[x] = uchar((x * 7 + y * 13) % 3 == 0 ? 0 : (x * 37 + y * 101) % 256 | 1);
    // The noise is the same in each run. The products are unsigned, so their overflow wraps around
    // and is well defined.
    QImage noise(QSize(16, 12), QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, quint32(x * 2654435761u ^ y * 40503u) * 2246822519u);
    QImage rgb = noise.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels whose stored alpha byte is not 255 still read as opaque.
    reinterpret_cast<QRgb*>(rgb.bits())[3] = 0x12345678;
    const QList<std::pair<const char*, QImage>> sources{
        {"ARGB32", noise}, {"RGB32", rgb}, {"Alpha8", mask}, {"Grayscale8", noise.convertToFormat(QImage::Format_Grayscale8)}};
    const QSize destinationSize(20, 18);
    // Positions that put the copy inside the destination and over each of its edges; source
    // origins inside the source and past its edges, where reads are clamped.
    const QList<QPoint> positions{{10, 9}, {-6, 9}, {25, 9}, {10, -5}, {10, 24}, {-20, -20}, {3, 30}};
    const QList<QPoint> sourceOrigins{{0, 0}, {2, 3}, {-4, -2}, {10, 8}};
    // A destination full of noise also shows pixels that were cleared or overwritten though they
    // should have been left alone, as whole images are compared below.
    const QImage before = noiseImage(destinationSize, 5).convertToFormat(QImage::Format_ARGB32);
    // Four sources, five angles, two normal settings, seven positions and four source origins make
    // 1120 copies.
    for (const auto& [format, source] : sources) {
        for (const int rotation : {0, 90, 180, 270, 45}) {
            for (const bool normals : {false, true}) {
                for (const QPoint& position : positions) {
                    for (const QPoint& sourceOrigin : sourceOrigins) {
                        // The mask origin differs from the source origin in all four cases, such
                        // as (3, 2) for (2, 3), so a copy that mixes up the two does not match.
                        const QPoint maskOrigin(sourceOrigin.x() + 1, 5 - sourceOrigin.y());
                        SCOPED_TRACE(testing::Message() << format << " turned " << rotation << " normals " << normals
                                                        << " at " << position.x() << "," << position.y() << " from "
                                                        << sourceOrigin.x() << "," << sourceOrigin.y());
                        QImage destination = before;
                        copyMaskedPixels(source, sourceOrigin, mask, destination, maskOrigin, rotation, position,
                                         normals);
                        ASSERT_EQ(destination, copiedPixelByPixel(source, sourceOrigin, mask, before, maskOrigin,
                                                                  rotation, position, normals));
                    }
                }
            }
        }
    }
}

TEST(RotateNormalPixel, TurnsRedAndGreenAndKeepsBlueAndAlpha)
{
    const QRgb normal = qRgba(200, 100, 255, 77);
    // A quarter turn makes the old green the new red, and 255 minus the old red the new green:
    // (200, 100) becomes (100, 55). Two turns give (55, 155) and three give (155, 200). Angles
    // other than these leave the pixel as it is.
    const QList<std::pair<int, QRgb>> cases{{90, qRgba(100, 55, 255, 77)},
                                            {180, qRgba(55, 155, 255, 77)},
                                            {270, qRgba(155, 200, 255, 77)},
                                            {0, normal},
                                            {45, normal}};
    for (const auto& [rotation, expected] : cases)
        EXPECT_EQ(PackedTextureImage::rotateNormalPixel(normal, rotation), expected) << rotation;
}

TEST(PackedTextureImageRules, BleedIsHalfTheMeshDistanceAtTheSlotScaleRoundedUp)
{
    // Rows are scale, mesh distance and bleed. Distance 3 at scale 1 gives 1.5, rounded up to 2;
    // distance 8 at scale 0.5 gives 2. A zero in either leaves no bleed.
    const QList<std::tuple<double, int, int>> cases{{1.0, 8, 4}, {1.0, 3, 2}, {0.5, 8, 2}, {0.0, 8, 0}, {1.0, 0, 0}};
    for (const auto& [scale, meshDistance, expected] : cases)
        EXPECT_EQ(PackedTextureImage::bleedDistance(scale, meshDistance), expected) << scale << " " << meshDistance;
}

TEST(PackedTextureImageRules, AnySpellingOfNormalMapIsANormalMap)
{
    for (const QString name : {"NormalMap", "normalmap", "NORMALMAP"})
        EXPECT_TRUE(PackedTextureImage::isNormalMapType(name)) << name.toStdString();
    // Case is ignored but the whole name has to match, so neither the shorter "Normal" nor the
    // longer "NormalMap2" counts.
    for (const QString name : {"Normal", "NormalMap2", "Albedo", ""})
        EXPECT_FALSE(PackedTextureImage::isNormalMapType(name)) << name.toStdString();
}

TEST_F(PackedTextureImageTest, ATypeNoGroupHasGivesAnOpaqueImageOfItsBackground)
{
    const QSize sheetSize(16, 8);
    // The group has an Albedo texture alone, so none of the slot types below finds a source, and
    // the background must show even where the shape lies.
    const auto group = rectGroup("Albedo", noiseImage(QSize(16, 8), 1), QRectF(0.1, 0.1, 0.5, 0.5));
    const QList<std::pair<QString, QRgb>> cases{{"NormalMap", 0xFF7F7FFF},
                                                {"normalmap", 0xFF7F7FFF},
                                                {"NORMALMAP", 0xFF7F7FFF},
                                                {"Emissive", 0xFF000000}};
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type.toStdString());
        const OutputTextureSlot slot = sheetSlot(type, sheetSize, sheetSize);
        PackedTextureImage image(slot);
        image.paint(handPackedSheet({{group, 0, QSize(16, 8), QPoint(0, 0), 0}}, {slot}, sheetSize));
        // Mesh distance 8 allows bleed, but no painted pixel is there to bleed from.
        image.finalize(ExportSettings{QString(), "png", 100, 8, false});
        const QImage result = image.colourImage();
        ASSERT_EQ(result.format(), QImage::Format_RGB32);
        ASSERT_EQ(result.size(), sheetSize);
        for (int y = 0; y < sheetSize.height(); ++y)
            for (int x = 0; x < sheetSize.width(); ++x)
                ASSERT_EQ(result.pixel(x, y), expected) << x << "," << y;
    }
}

TEST_F(PackedTextureImageTest, ShapeAtAnOffsetLandsAtItsPixelPosition)
{
    const QImage texture = noiseImage(QSize(64, 32), 2);
    // On 64 x 32 pixels this covers columns 16 to 47 and rows 8 to 23. The loops below stay one
    // pixel inside that border.
    const auto group = rectGroup("Albedo", texture, QRectF(0.25, 0.25, 0.5, 0.5));
    const QSize sheetSize(1024, 512);
    const OutputTextureSlot slot = sheetSlot("Albedo", sheetSize, sheetSize);
    PackedTextureImage image(slot);
    // Offset (0.25, 0.5) on the sheet.
    image.paint(handPackedSheet({{group, 0, texture.size(), QPoint(256, 256), 0}}, {slot}, sheetSize));

    const QImage colour = image.colourImage();
    const QImage coverage = image.coverageImage();
    for (int sy = 9; sy < 23; ++sy) {
        for (int sx = 17; sx < 47; ++sx) {
            ASSERT_EQ(colour.pixel(256 + sx, 256 + sy), texture.pixel(sx, sy)) << sx << "," << sy;
            ASSERT_EQ(qAlpha(coverage.pixel(256 + sx, 256 + sy)), 255);
        }
    }
    // Source pixel (4, 4) lies outside the shape. It is still 0 because the background comes with
    // finalize(), which is not called here.
    EXPECT_EQ(colour.pixel(256 + 4, 256 + 4), 0u);
    EXPECT_FALSE(image.hasTransparency());
}

TEST_F(PackedTextureImageTest, EveryTexelAThinStripTouchesIsCopied)
{
    // Strips narrower than a texel, or a texel wide off the texel grid, cover many texels only in
    // part and with their centres outside.
    const QSize size(64, 64);
    const QImage texture = positionImage(size);
    const QString path = scene.writeTexture("strips.png", texture);
    const QSize sheetSize(256, 256);
    const OutputTextureSlot slot = sheetSlot("Albedo", sheetSize, sheetSize);
    const QPoint translation(128, 64);
    for (const double width : {0.3, 0.5, 1.0}) {
        for (const auto& [name, texels] : stripsInATexture64(width)) {
            // The strips are given in texels, while UVs run from 0 to 1 across the texture: texel
            // 16 of 64 becomes 0.25.
            QPolygonF uv;
            for (const QPointF& point : texels)
                uv.append(QPointF(point.x() / size.width(), point.y() / size.height()));
            const auto group = scene.group({TextureSetEntry("Albedo", path, size)}, {uv});
            // If the strip were dropped or split into several shapes, the texel checks below would
            // no longer test one thin shape.
            ASSERT_EQ(group->shapes().size(), 1);
            for (const int rotation : {0, 90}) {
                SCOPED_TRACE(testing::Message() << name << " strip " << width << " wide, turned " << rotation);
                PackedTextureImage image(slot);
                image.paint(handPackedSheet({{group, 0, size, translation, rotation}}, {slot}, sheetSize));
                const QImage colour = image.colourImage();
                int touched = 0;
                for (int sy = 0; sy < size.height(); ++sy) {
                    for (int sx = 0; sx < size.width(); ++sx) {
                        // A share below 1e-4 of a texel may come from the UVs' own rounding.
                        if (coveredTexelArea(texels, sx, sy) < 1e-4)
                            continue;
                        ++touched;
                        // With the translation (128, 64), texel (10, 5) goes to (138, 69) unturned
                        // and to (122, 74) after a quarter turn.
                        const QPoint target = rotation == 0 ? translation + QPoint(sx, sy)
                                                            : QPoint(translation.x() - 1 - sy, translation.y() + sx);
                        ASSERT_EQ(colour.pixel(target), texture.pixel(sx, sy)) << "texel " << sx << "," << sy;
                    }
                }
                // Without this the test would pass when no texel counted as touched, since none of
                // the pixel comparisons would have run.
                EXPECT_GT(touched, 30);
            }
        }
    }
}

TEST_F(PackedTextureImageTest, TurnedNormalMapKeepsAlphaAndGetsTheFlatNormalBackground)
{
    const QRgb normal = qRgba(200, 100, 255, 77);
    const auto group = rectGroup("normalmap", filledImage(QSize(32, 32), normal), QRectF(0.25, 0.25, 0.5, 0.5));
    const QSize sheetSize(64, 64);
    const OutputTextureSlot slot = sheetSlot("normalmap", sheetSize, sheetSize);
    PackedTextureImage image(slot);
    image.paint(handPackedSheet({{group, 0, QSize(32, 32), QPoint(40, 10), 90}}, {slot}, sheetSize));
    // The alpha of 77 already counts as transparency after paint(), and it decides that the
    // finished image keeps an alpha channel.
    EXPECT_TRUE(image.hasTransparency());
    image.finalize(ExportSettings{QString(), "png", 100, 2, false});
    const QImage colour = image.colourImage();
    EXPECT_EQ(colour.format(), QImage::Format_ARGB32);
    // Source (16, 16) lies at (40 - 1 - 16, 10 + 16) after a quarter turn.
    EXPECT_EQ(colour.pixel(23, 26), qRgba(100, 55, 255, 77));
    // This pixel lies far beyond the shape and its bleed. It gets the flat normal with alpha 0
    // because the image is transparent.
    EXPECT_EQ(colour.pixel(60, 60), 0x007F7FFFu);
}

TEST_F(PackedTextureImageTest, BleedFillsHalfTheGapAndTheRestKeepsTheBackground)
{
    const QRgb red = qRgba(255, 0, 0, 255);
    const QRgb halfRed = qRgba(255, 0, 0, 254);
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        QImage texture = filledImage(QSize(32, 32), red);
        // Pixel (0, 0) lies outside the shape, and yet it makes the finished image transparent:
        // the whole texture decides, not just its covered part.
        if (transparent)
            texture.setPixel(0, 0, halfRed);
        // Columns 8 to 15 of the source, all rows.
        const auto group = rectGroup("Albedo", texture, QRectF(0.25, 0.0, 0.25, 1.0));
        const QSize sheetSize(32, 32);
        const OutputTextureSlot slot = sheetSlot("Albedo", sheetSize, sheetSize);
        PackedTextureImage image(slot);
        image.paint(handPackedSheet({{group, 0, QSize(32, 32), QPoint(0, 0), 0}}, {slot}, sheetSize));
        // Mesh distance 8 at scale 1 gives 4 pixels of bleed, which are columns 4 to 7 and 16 to
        // 19. Column 17 therefore turns red, while 2 and 25 lie beyond.
        image.finalize(ExportSettings{QString(), "png", 100, 8, false});
        const QImage colour = image.colourImage();
        EXPECT_EQ(colour.format(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // Pixels out of reach are clear black in a transparent image and opaque black in an opaque
        // one.
        const QRgb far = transparent ? 0u : 0xFF000000u;
        for (int y = 0; y < 32; y += 7) {
            EXPECT_EQ(colour.pixel(10, y), red);
            // The OR sets the alpha of the pixel read, so this compares the colour of the bleed
            // and leaves its alpha open.
            EXPECT_EQ(colour.pixel(17, y) | 0xFF000000u, red) << "inside the bleed";
            EXPECT_EQ(colour.pixel(2, y), far) << "beyond the bleed";
            EXPECT_EQ(colour.pixel(25, y), far) << "beyond the bleed";
        }
    }
}

TEST_F(PackedTextureImageTest, FinishingKeepsCoveredPixelsAndGivesTheRestTheBleedOrTheBackground)
{
    const QRgb red = qRgba(255, 0, 0, 255);
    // The colour under alpha 0 is unlike both the red and the background, so it tells whether the
    // pixel was really kept.
    const QRgb clearCovered = qRgba(0x12, 0x34, 0x56, 0);
    struct Case
    {
        bool transparent;
        int meshDistance;
        QRgb covered;
        QRgb nearby;
        QRgb far;
    };
    // A covered pixel of alpha 0 lies inside the bleed's reach of its red neighbours.
    const QList<Case> cases{{true, 8, clearCovered, red, flatNormal()},
                            {true, 0, clearCovered, flatNormal(), flatNormal()},
                            {false, 8, red, red, flatNormal() | 0xFF000000u},
                            {false, 0, red, flatNormal() | 0xFF000000u, flatNormal() | 0xFF000000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << ", mesh distance " << c.meshDistance);
        QImage texture = filledImage(QSize(32, 32), red);
        if (c.transparent)
            texture.setPixel(10, 5, clearCovered);
        // Columns 8 to 15 of the source, all rows.
        const auto group = rectGroup("NormalMap", texture, QRectF(0.25, 0.0, 0.25, 1.0));
        const OutputTextureSlot slot = sheetSlot("NormalMap", QSize(32, 32), QSize(32, 32));
        PackedTextureImage image(slot);
        image.paint(handPackedSheet({{group, 0, QSize(32, 32), QPoint(0, 0), 0}}, {slot}, QSize(32, 32)));
        image.finalize(ExportSettings{QString(), "png", 100, c.meshDistance, false});
        const QImage colour = image.colourImage();
        // Column 10 lies in the shape, 17 within the 4 pixels of bleed after column 15, and 25
        // past them.
        EXPECT_EQ(colour.pixel(10, 5), c.covered);
        EXPECT_EQ(colour.pixel(17, 5), c.nearby);
        EXPECT_EQ(colour.pixel(25, 5), c.far);
    }
}

TEST_F(PackedTextureImageTest, AnUndecodableTextureIsAnErrorNamingIt)
{
    const QString path = scene.writeTexture("broken.png", noiseImage(QSize(8, 8), 3));
    const auto group = scene.group({TextureSetEntry("Albedo", path, QSize(8, 8))}, {uvRect(0.1, 0.1, 0.5, 0.5)});
    // The file is damaged after the group has been made from a good one, so it is paint() that
    // meets the damage.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not an image at all");
    file.close();
    // A cached image of this path would hide the damage, as paint() could then do without the
    // file.
    ImageCache::clear();
    const OutputTextureSlot slot = sheetSlot("Albedo", QSize(8, 8), QSize(8, 8));
    PackedTextureImage image(slot);
    try {
        image.paint(handPackedSheet({{group, 0, QSize(8, 8), QPoint(0, 0), 0}}, {slot}, QSize(8, 8)));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.toString(), "Failed to read texture " + path + ": the file is damaged: not a PNG file");
    }
}

} // namespace

namespace {

TEST_F(PackedTextureImageTest, ASourceIsBroughtToItsPackingFrameBeforeItIsCopied)
{
    // A 16 x 16 texture packed in a frame of 32 x 32: its pixels cover twice the sheet pixels.
    const auto group = rectGroup("Albedo", filledImage(QSize(16, 16), qRgba(9, 8, 7, 255)), QRectF(0.25, 0.25, 0.5, 0.5));
    const QSize sheetSize(64, 64);
    const OutputTextureSlot slot = sheetSlot("Albedo", sheetSize, sheetSize);
    PackedTextureImage image(slot);
    image.paint(handPackedSheet({{group, 0, QSize(32, 32), QPoint(0, 0), 0}}, {slot}, sheetSize));
    // In the 32 x 32 frame the UVs from 0.25 to 0.75 span pixels 8 to 23; at the texture's own
    // size they would span 4 to 11. One pixel of slack is left at the edges.
    const QRect covered = writtenRect(image.coverageImage());
    EXPECT_LE(qAbs(covered.left() - 8), 1);
    EXPECT_LE(qAbs(covered.right() - 23), 1);
    EXPECT_EQ(image.colourImage().pixel(16, 16), qRgba(9, 8, 7, 255));
}

} // namespace
