/*
 * Checks pixel operations on small images: spreading colours into transparent areas, comparing,
 * rotating, quantising, dithering, reducing to a palette and diffusing errors in a float image.
 * Many expected values are worked out by hand, while the larger bleed tests search the covered
 * pixels themselves and compare distances. The random inputs of the bleed tests use fixed seeds,
 * so a failure repeats. The helper transparent() supplies the blank canvas on which tests set
 * their few covered pixels.
 */
#include "Error.h"
#include "GFloatImage.h"
#include "GQImageEnhancements.h"
#include "PaletteReduction.h"
#include "TestImages.h"

#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using E = GQImageEnhancements;

QImage transparent(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0);
    return image;
}

TEST(Bleed, coloursTheRingWithinTheDistanceOnly)
{
    QImage image = transparent(7, 7);
    image.setPixel(3, 3, qRgba(10, 20, 30, 255));
    image.setPixel(0, 0, qRgba(1, 2, 3, 0));  // hidden colour far away

    const QImage none = E::bleed(image, 0, 1);
    EXPECT_EQ(none, image);

    const QImage ring = E::bleed(image, 1, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // A diagonal neighbour is about 0.71 away by the edge distance used further down,
            // within 1, so the whole 3 x 3 square fills; two pixels along the row is 1.5 and stays
            // out.
            const bool near = qAbs(x - 3) <= 1 && qAbs(y - 3) <= 1;
            EXPECT_EQ(ring.pixel(x, y), near ? qRgba(10, 20, 30, 255) : image.pixel(x, y)) << x << "," << y;
        }

    // With 0 as the last argument the colour is copied and the alpha stays 0.
    const QImage colourOnly = E::bleed(image, 2, 0);
    EXPECT_EQ(colourOnly.pixel(1, 3), qRgba(10, 20, 30, 0));
    EXPECT_EQ(colourOnly.pixel(3, 3), qRgba(10, 20, 30, 255));
    EXPECT_EQ(image.pixel(2, 3), 0u);  // the caller's image is untouched
}

TEST(Bleed, takesTheNearestCoveredPixelLikeABruteForceSearch)
{
    QRandomGenerator random(5);
    QImage image = transparent(40, 30);
    // Blue is i and alpha runs from 1 to 241, so the colours differ from each other and every dot
    // counts as covered.
    for (int i = 0; i < 25; ++i)
        image.setPixel(int(random.bounded(40)), int(random.bounded(30)), qRgba(i * 9, 255 - i, i, 1 + i * 10));
    const QImage bled = E::bleed(image, 1000, 1);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                EXPECT_EQ(bled.pixel(x, y), image.pixel(x, y));
                continue;
            }
            double best = 1e9;
            for (int v = 0; v < 30; ++v)
                for (int u = 0; u < 40; ++u)
                    if (qAlpha(image.pixel(u, v)) > 0)
                        best = std::min(best, std::hypot(u - x, v - y));
            const QRgb got = bled.pixel(x, y);
            // The source is recognised by its unique colour. If none matches, chosen stays at 1e9
            // and the check fails.
            double chosen = 1e9;
            for (int v = 0; v < 30; ++v)
                for (int u = 0; u < 40; ++u)
                    if (image.pixel(u, v) == got && qAlpha(got) > 0)
                        chosen = std::min(chosen, std::hypot(u - x, v - y));
            // the sweeps may settle on a nearly nearest pixel
            EXPECT_LE(chosen, best + 1.0) << x << "," << y;
        }
    }
}

// The edge distance of a fully covered pixel seen from dx, dy away, written out independently.
double coveredEdgeDistance(int dx, int dy)
{
    // Half a pixel's extent along the direction is taken off the centre distance: 3, 4 gives 5 - 7
    // / 10 = 4.3, and 1, 0 gives 0.5. The offset 0, 0 would divide by zero, so the caller skips
    // covered pixels first.
    const double length = std::hypot(dx, dy);
    return length - (std::abs(dx) + std::abs(dy)) / (2.0 * length);
}

TEST(Bleed, everyPixelWithinTheDistanceTakesAnExactlyNearestCoveredPixel)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        int maxDistance;
        std::function<bool(int, int)> covered;
    };
    QRandomGenerator random(11);
    // Stored row by row with a width of 64, so only cases 64 wide may index it. Their lambdas hold
    // a reference to it.
    std::vector<bool> dots(64 * 48);
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i] = random.bounded(40) == 0;
    const std::vector<Case> cases = {
        {"scattered dots", 64, 48, 4, [&](int x, int y) { return dots[size_t(y * 64 + x)]; }},
        {"scattered dots, far", 64, 48, 1000, [&](int x, int y) { return dots[size_t(y * 64 + x)]; }},
        {"disc", 50, 50, 7, [](int x, int y) { return std::hypot(x - 24.3, y - 20.6) < 9.5; }},
        {"ring", 50, 50, 12, [](int x, int y) { const double r = std::hypot(x - 25, y - 25); return r > 14 && r < 16; }},
        {"thin diagonal", 40, 40, 3, [](int x, int y) { return x == y || x == y + 17; }},
        {"at the borders", 30, 20, 5, [](int x, int y) { return (x == 0 && y % 7 == 3) || (y == 19 && x % 5 == 2); }},
        {"one row", 60, 1, 6, [](int x, int) { return x % 17 == 4; }},
        {"one column", 1, 60, 6, [](int, int y) { return y % 13 == 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = transparent(c.width, c.height);
        // Red and green hold the pixel's own coordinates, which stay below 64. Alpha is 1 to 255
        // where covered and 0 elsewhere, so coverage and alpha always agree.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image.setPixel(x, y, c.covered(x, y) ? qRgba(x, y, 77, 1 + (x * 7 + y) % 255) : qRgba(x, y, 0, 0));
        std::vector<QPoint> coveredPixels;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.covered(x, y))
                    coveredPixels.push_back(QPoint(x, y));
        for (const int copyAlpha : {0, 1}) {
            const QImage bled = E::bleed(image, c.maxDistance, copyAlpha);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const QRgb got = bled.pixel(x, y);
                    if (c.covered(x, y)) {
                        ASSERT_EQ(got, image.pixel(x, y));
                        continue;
                    }
                    double nearest = std::numeric_limits<double>::infinity();
                    for (const QPoint& p : coveredPixels)
                        nearest = std::min(nearest, coveredEdgeDistance(p.x() - x, p.y() - y));
                    // Beyond the distance even the hidden colour has to survive.
                    if (nearest > c.maxDistance) {
                        ASSERT_EQ(got, image.pixel(x, y)) << x << "," << y;
                        continue;
                    }
                    // Each covered pixel has its own red and green: they name the one copied.
                    const int u = qRed(got);
                    const int v = qGreen(got);
                    // A pixel that was wrongly left alone still names itself, and it is not
                    // covered, so it fails here.
                    ASSERT_TRUE(c.covered(u, v)) << x << "," << y;
                    // Distances are compared, not positions, so either of two equally near pixels
                    // is accepted.
                    EXPECT_NEAR(coveredEdgeDistance(u - x, v - y), nearest, 1e-9) << x << "," << y;
                    EXPECT_EQ(qAlpha(got), copyAlpha ? qAlpha(image.pixel(u, v)) : 0) << x << "," << y;
                }
            }
        }
    }
}

TEST(Bleed, tiesGoToTheOwnRowThenTheRowAboveThenTheLeft)
{
    QImage between = transparent(3, 3);
    between.setPixel(0, 1, qRgba(1, 0, 0, 255));
    between.setPixel(2, 1, qRgba(2, 0, 0, 255));
    between.setPixel(1, 0, qRgba(3, 0, 0, 255));
    between.setPixel(1, 2, qRgba(4, 0, 0, 255));
    // All four neighbours are 0.5 away. Left and right share the row and beat above and below,
    // then left beats right.
    EXPECT_EQ(E::bleed(between, 1, 1).pixel(1, 1), qRgba(1, 0, 0, 255));
    between.setPixel(0, 1, 0);
    between.setPixel(2, 1, 0);
    EXPECT_EQ(E::bleed(between, 1, 1).pixel(1, 1), qRgba(3, 0, 0, 255));
}

TEST(Bleed, leavesImagesWithoutCoverageAndRefusesHugeOnes)
{
    QImage image = transparent(5, 1);
    image.setPixel(2, 0, qRgba(4, 5, 6, 0));
    EXPECT_EQ(E::bleed(image, 999999, 1), image);
    QImage row = transparent(5, 1);
    row.setPixel(0, 0, qRgba(4, 5, 6, 7));
    // One row or one column leaves no neighbours in the other direction; the far end is 3.5 away,
    // within the 10 allowed.
    EXPECT_EQ(E::bleed(row, 10, 1).pixel(4, 0), qRgba(4, 5, 6, 7));
    QImage column = transparent(1, 5);
    column.setPixel(0, 4, qRgba(4, 5, 6, 7));
    EXPECT_EQ(E::bleed(column, 10, 1).pixel(0, 0), qRgba(4, 5, 6, 7));
    try {
        // One pixel beyond the limit of 32767; reaching ADD_FAILURE() means nothing was thrown.
        E::bleed(QImage(32768, 1, QImage::Format_ARGB32), 1, 1);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("32767"));
    }
}

TEST(ImageEnhancements, compareAndBoundingBoxes)
{
    const QImage a = TestImages::pattern(5, 4, QImage::Format_ARGB32);
    EXPECT_TRUE(E::deepCompare(a, a));
    EXPECT_FALSE(E::deepCompare(a, a.copy(0, 0, 4, 4)));
    QImage b = a;
    // Writing detaches b from the data it shares with a. The change is in the last pixel, so the
    // comparison has to run to the end.
    b.setPixel(4, 3, 0x12345678);
    EXPECT_FALSE(E::deepCompare(a, b));

    QImage box = transparent(6, 5);
    EXPECT_TRUE(E::alphaBoundingRect(box, 0).isNull());
    box.setPixel(1, 2, qRgba(0, 0, 0, 9));
    box.setPixel(4, 2, qRgba(0, 0, 0, 200));
    EXPECT_EQ(E::alphaBoundingRect(box, 0), QRect(1, 2, 4, 1));
    // The threshold is exclusive: alpha 9 counts above 0 but not above 9, which moves the left
    // edge from 1 to 4.
    EXPECT_EQ(E::alphaBoundingRect(box, 9), QRect(4, 2, 1, 1));
    EXPECT_TRUE(E::hasTransparentPixels(box));
    EXPECT_FALSE(E::hasTransparentPixels(TestImages::pattern(3, 3, QImage::Format_RGB32)));
    EXPECT_EQ(E::clearTransparentPixels(box).pixel(0, 0), 0u);
}

TEST(ImageEnhancements, rotationsGradientAndPremultiplication)
{
    const QImage image = TestImages::pattern(3, 2, QImage::Format_ARGB32);
    EXPECT_EQ(E::rotated180(image).size(), QSize(3, 2));
    EXPECT_EQ(E::rotated180(image).pixel(0, 0), image.pixel(2, 1));
    const QImage left = E::rotatedLeft(image);
    EXPECT_EQ(left.size(), QSize(2, 3));
    EXPECT_EQ(left.pixel(0, 0), image.pixel(2, 0));
    EXPECT_EQ(E::rotatedRight(left), image);
    EXPECT_TRUE(E::rotated180(QImage()).isNull());

    const QImage gradient = E::horizontalGradient(QSize(2, 3), qRgba(0, 0, 0, 255), qRgba(255, 255, 255, 255));
    EXPECT_EQ(gradient.pixel(0, 2), qRgba(0, 0, 0, 255));
    // The step is taken over the width, not up to the last column: column 1 of 2 is halfway, 127.5
    // rounded to 128, and the end colour itself is not reached.
    EXPECT_EQ(gradient.pixel(1, 2), qRgba(128, 128, 128, 255));

    QImage half(1, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(255, 100, 1, 128));
    // Products are rounded, not cut: 100 * 128 / 255 is 50.2 and gives 50, 1 * 128 / 255 is 0.502
    // and gives 1.
    EXPECT_EQ(E::premultiply(half).pixel(0, 0), qRgba(128, 50, 1, 128));
}

TEST(ImageEnhancements, quantisesToTruncatedOrNearestLevels)
{
    // The levels here are 17 apart. 15 falls to 0 when its low four bits are dropped and rises to
    // 17 when the nearest level is taken; 200 gives 204 either way.
    EXPECT_EQ(qRed(E::quant_linear(1, qRgba(15, 0, 0, 255))), 0);
    EXPECT_EQ(qRed(E::quant_nearest(1, qRgba(15, 0, 0, 255))), 17);
    EXPECT_EQ(qRed(E::quant_linear(1, qRgba(200, 0, 0, 255))), 204);
    EXPECT_EQ(qRed(E::quant_nearest(1, qRgba(200, 0, 0, 255))), 204);
    // Red 13 lies between 8 and 16 and blue 5 between 0 and 8, the steps of five bits; green 3
    // goes to 4, a step of six bits. Alpha becomes 255.
    EXPECT_EQ(E::quant_nearest(7, qRgba(13, 3, 5, 7)), qRgba(16, 4, 8, 255));
    EXPECT_EQ(E::quant_linear(6, qRgba(13, 3, 5, 7)), qRgba(13, 3, 5, 255));
    EXPECT_EQ(E::quant_nearest(9, qRgba(13, 3, 5, 7)), qRgba(13, 3, 5, 7));
    try {
        E::quant_linear(TestImages::pattern(2, 2, QImage::Format_ARGB32), 9, false);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Invalid pixel format for quant_linear");
    }
    // The null image is returned without complaint about the format number that was refused above.
    EXPECT_TRUE(E::quant_linear(QImage(), 9, false).isNull());
    // Every level of the 5-bit nearest table is its own nearest level.
    for (int q = 0; q < 32; ++q) {
        // Five bits widen to eight by repeating the top bits: 5 gives 40 | 1 = 41, 31 gives 255.
        const int level = (q << 3) | (q >> 2);
        EXPECT_EQ(qRed(E::quant_nearest(3, qRgba(level, 0, 0, 0))), level);
    }
}

TEST(ImageEnhancements, ditherKeepsTheAverageAndUsesOnlyLevels)
{
    QImage grey(64, 8, QImage::Format_ARGB32);
    grey.fill(qRgba(100, 100, 100, 255));
    for (int method : {2, 4}) {
        const QImage dithered = E::dither(method, grey, 0, false, false);
        double sum = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x) {
                const int r = qRed(dithered.pixel(x, y));
                EXPECT_TRUE(r == 0 || r == 255);
                sum += r;
            }
        // To average 100, about 201 of the 512 pixels have to be 255. Method 4 may stray ten times
        // as far as method 2.
        EXPECT_NEAR(sum / (64 * 8), 100.0, method == 2 ? 3.0 : 30.0) << method;
    }
    // Method 9 does not dither and falls back to the nearest level.
    EXPECT_EQ(E::dither(9, grey, 1, false, true), E::quant_nearest(grey, 1, true));
}

TEST(PaletteReduction, buildsAnExactSortedTableOfAtMost256Colours)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(9, 0, 0));
    image.setPixel(1, 0, qRgb(1, 0, 0));
    image.setPixel(2, 0, qRgb(9, 0, 0));
    image.setDotsPerMeterX(1234);
    const QImage indexed = reduceToPalette(image);
    EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);
    // Sorted by value and without duplicates: 9 comes first and twice in the image, yet second and
    // once in the table.
    EXPECT_EQ(indexed.colorTable(), QList<QRgb>({qRgb(1, 0, 0), qRgb(9, 0, 0)}));
    EXPECT_EQ(indexed.dotsPerMeterX(), 1234);

    QImage mixed(2, 1, QImage::Format_ARGB32);
    mixed.setPixel(0, 0, qRgba(0, 0, 255, 255));
    mixed.setPixel(1, 0, qRgba(255, 255, 255, 128));
    EXPECT_EQ(reduceToPalette(mixed).colorTable(), QList<QRgb>({qRgba(255, 255, 255, 128), qRgba(0, 0, 255, 255)}));

    QImage many(257, 1, QImage::Format_ARGB32);
    // x = 256 becomes red 0, green 1, which makes 257 distinct colours, one too many for the
    // table.
    for (int x = 0; x < 257; ++x)
        many.setPixel(x, 0, qRgba(x & 255, x >> 8, 0, 255));
    EXPECT_EQ(reduceToPalette(many).format(), QImage::Format_ARGB32);
    const QImage full = reduceToPalette(many.copy(0, 0, 256, 1));
    EXPECT_EQ(full.colorCount(), 256);
    EXPECT_EQ(TestImages::argb(full), many.copy(0, 0, 256, 1));

    EXPECT_TRUE(reduceToPalette(QImage()).isNull());
    const QImage deep = TestImages::pattern(2, 2, QImage::Format_RGBA64);
    EXPECT_EQ(reduceToPalette(deep).format(), QImage::Format_RGBA64);
    EXPECT_EQ(E::toIndexed8(image).format(), QImage::Format_Indexed8);
}

TEST(FloatImage, copiesPixelsWithOrWithoutPremultiplication)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 128));
    image.setPixel(1, 0, qRgba(1, 2, 3, 4));
    const GFloatImage premultiplied(image, true);
    EXPECT_NEAR(premultiplied.pixel(0, 0).r, 128.0f, 0.001f);
    EXPECT_EQ(premultiplied.pixel(0, 0).a, 128.0f);
    GFloatImage plain(image, false);
    EXPECT_EQ(plain.pixel(0, 0).r, 255.0f);
    for (QPoint outside : {QPoint(-1, 0), QPoint(2, 0), QPoint(0, 1)}) {
        const GFloatImage::Pixel p = plain.pixel(outside.x(), outside.y());
        EXPECT_EQ(p.r + p.g + p.b + p.a, 0.0f);
    }
    // 7 / 16 of the error 16 is subtracted: 1 - 7 = -6, with no clamping at 0.
    plain.diffuse(1, 0, 7.0f, 16.0f, GFloatImage::Pixel{16, 16, 16, 0});
    EXPECT_EQ(plain.pixel(1, 0).r, -6.0f);
    plain.diffuse(5, 0, 7.0f, 16.0f, GFloatImage::Pixel{16, 16, 16, 0});
}

} // namespace
