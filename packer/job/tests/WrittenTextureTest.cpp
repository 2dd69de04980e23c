/*
 * Saves painted sheets as PNG, JPEG and TGA and has outside programs judge the files, so that
 * writer and reader are not the same code. The fixture paints one triangle onto a small sheet, and
 * each test saves that image and compares the decoded file with the image in memory. The programs
 * pngcheck and identify must be installed for the tests to pass.
 */
#include "JobTestScene.h"

#include <Error.h>
#include <PackedTextureImage.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace JobTesting;

namespace {

// A 48 x 32 sheet with one noise shape; the source has one half-transparent pixel when asked.
class WrittenTextureTest : public testing::Test
{
protected:
    PackedTextureImage paintedImage(bool transparent)
    {
        QImage texture = noiseImage(QSize(48, 32), 11);
        // Alpha 254 is one step below opaque, and the pixel lies inside the triangle, so a single
        // barely transparent pixel must already give the PNG an alpha channel.
        if (transparent)
            texture.setPixel(20, 16, qRgba(1, 2, 3, 254));
        const QString path = scene.writeTexture(transparent ? "alpha.png" : "opaque.png", texture);
        const auto group = scene.group({TextureSetEntry("Albedo", path, texture.size())},
                                       {QPolygonF({{0.1, 0.1}, {0.9, 0.2}, {0.5, 0.9}})});
        const OutputTextureSlot slot = sheetSlot("Albedo", QSize(48, 32), QSize(48, 32));
        PackedTextureImage image(slot);
        image.paint(handPackedSheet({{group, 0, texture.size(), QPoint(0, 0), 0}}, {slot}, QSize(48, 32)));
        return image;
    }

    // Nothing in paintedImage creates this folder, so saving has to create it.
    QString outputPath(const QString& name) const { return scene.folder() + "/textures/" + name; }

    PaintScene scene;
};

TEST_F(WrittenTextureTest, PngFilesPassPngcheckAndDecodeToThePaintedPixels)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        PackedTextureImage image = paintedImage(transparent);
        const QString path = outputPath(transparent ? "001-Albedo.png" : "000-Albedo.png");
        // Quality 10 would visibly damage a lossy file; the exact pixel comparison below shows
        // that it leaves PNG alone.
        ASSERT_NO_THROW(image.save(path, ExportSettings{QString(), "png", 10, 4, false}));

        EXPECT_EQ(runProgram("pngcheck", {"-q", path}), 0);
        QByteArray description;
        ASSERT_EQ(runProgram("identify", {"-format", "%w %h %[channels]", path}, &description), 0);
        EXPECT_EQ(description.left(6), "48 32 ");
        // The size takes six characters, so the channel names start at index 6. Both "srgb" and
        // "srgba" match the four letters there; only the search for an "a" tells them apart.
        EXPECT_EQ(description.mid(6, 4) == "srgb" && !description.contains('a'), !transparent)
            << description.toStdString();

        const QImage written = magickPixels(path);
        // Read after saving, so a change that save makes to the image counts on both sides.
        const QImage painted = image.colourImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(written.size(), painted.size());
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                ASSERT_EQ(written.pixel(x, y), painted.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(WrittenTextureTest, OnlyJpegUsesTheQualitySetting)
{
    PackedTextureImage jpeg = paintedImage(false);
    const QString jpegPath = outputPath("000-Albedo.jpeg");
    ASSERT_NO_THROW(jpeg.save(jpegPath, ExportSettings{QString(), "jpeg", 30, 4, false}));
    QByteArray quality;
    ASSERT_EQ(runProgram("identify", {"-format", "%Q", jpegPath}, &quality), 0);
    EXPECT_EQ(quality, "30");

    PackedTextureImage tga = paintedImage(false);
    const QString tgaPath = outputPath("000-Albedo.tga");
    ASSERT_NO_THROW(tga.save(tgaPath, ExportSettings{QString(), "tga", 30, 4, false}));
    const QImage written = magickPixels(tgaPath);
    // Comparing whole images also compares their formats, hence the conversion.
    EXPECT_EQ(written, tga.colourImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(WrittenTextureTest, AnUnwritablePathThrowsAndLeavesNoFile)
{
    PackedTextureImage image = paintedImage(false);
    // A file where the folder would have to be.
    QFile blocker(scene.folder() + "/textures");
    // A plain file in the folder's place blocks the path even for a user whom permission bits
    // would not stop.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(image.save(outputPath("000-Albedo.png"), ExportSettings{}), Error);
    EXPECT_FALSE(QFileInfo::exists(outputPath("000-Albedo.png")));
}

} // namespace
