/*
 * The distance transform is compared with an exhaustive search, and with small images whose
 * distances and offsets are known. transform() produces the field, and bruteForce() reuses its
 * gradients while trying the other pixels as sources for each pixel outside the object. That
 * search relies on candidateDistance() and edgeDistance(), which the last two tests check on their
 * own. Images are stored row by row with cover normally from 0 to 1, and distances run to the
 * object's edge, not to pixel centres.
 */
#include "DistanceTransform.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The five arrays hold one entry per pixel at index y * w + x. distx and disty lead from the
// object pixel to the pixel itself, so the object pixel is found by subtracting them.
struct Field
{
    std::vector<double> gx, gy, dist;
    std::vector<int16_t> distx, disty;
};

Field transform(const std::vector<double>& img, int w, int h)
{
    const size_t n = img.size();
    Field f{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
            std::vector<int16_t>(n), std::vector<int16_t>(n)};
    // The gradients have to be filled first, because edtaa3() takes them as input.
    computeGradient(img.data(), w, h, f.gx.data(), f.gy.data());
    edtaa3(img.data(), f.gx.data(), f.gy.data(), w, h, f.distx.data(), f.disty.data(),
           f.dist.data());
    return f;
}

// Every object pixel is tried directly: the smallest distance any candidate can offer, or the
// pixel's own edge distance when that is not above 0 (such pixels are never improved).
std::vector<double> bruteForce(const std::vector<double>& img, const Field& f, int w, int h)
{
    std::vector<double> result(img.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = y * w + x;
            // An empty pixel starts at noDistance, a partly covered one at its own edge distance
            // and a full one at 0.
            double best = img[k] <= 0 ? noDistance
                          : img[k] < 1 ? edgeDistance(f.gx[k], f.gy[k], img[k])
                                       : 0.0;
            if (best > 0) {
                for (int qy = 0; qy < h; ++qy) {
                    for (int qx = 0; qx < w; ++qx) {
                        if (qx == x && qy == y)
                            continue;
                        // Empty pixels are offered as sources too, so candidateDistance() itself
                        // has to rule them out. The cost grows with the square of the pixel count:
                        // a 32 by 28 image can take about 800000 calls, so test images have to
                        // stay small.
                        const double d = candidateDistance(img.data(), f.gx.data(), f.gy.data(),
                                                           w, qy * w + qx, 0, 0, x - qx, y - qy);
                        best = std::min(best, d);
                    }
                }
            }
            result[k] = best;
        }
    }
    return result;
}

std::vector<double> randomImage(QRandomGenerator& random, int w, int h, bool antiAliased)
{
    std::vector<double> img(size_t(w) * h);
    // From 1 to 39 percent of the pixels are expected to be full and, with antiAliased, another 5
    // percent partly covered. At density 20, r below 20 gives 1.0, 20 to 24 gives a random cover,
    // and the rest stays 0. A small image may well come out empty.
    const int density = random.bounded(1, 40);
    for (double& v : img) {
        const int r = random.bounded(100);
        if (r < density)
            v = 1.0;
        else if (antiAliased && r < density + 5)
            v = random.generateDouble();
    }
    return img;
}

TEST(DistanceTransform, matchesBruteForceOnRandomImages)
{
    QRandomGenerator random(4711);
    const struct { int w, h; } sizes[] = {{1, 1}, {1, 7}, {9, 1}, {1, 30}, {25, 1}, {2, 2},
                                          {3, 8}, {8, 3}, {10, 10}, {17, 13}};
    for (const auto& size : sizes) {
        for (int round = 0; round < 30; ++round) {
            // Partly covered pixels make the propagation an approximation: there the brute
            // force is only a lower bound, and on single rows and columns it stays exact.
            const bool antiAliased = round % 2 == 1;
            const bool exact = !antiAliased || size.w == 1 || size.h == 1;
            const std::vector<double> img = randomImage(random, size.w, size.h, antiAliased);
            const Field f = transform(img, size.w, size.h);
            const std::vector<double> expected = bruteForce(img, f, size.w, size.h);
            for (size_t k = 0; k < img.size(); ++k) {
                if (exact)
                    ASSERT_NEAR(f.dist[k], expected[k], 1e-9)
                        << size.w << "x" << size.h << " round " << round << " pixel " << k;
                else
                    ASSERT_GE(f.dist[k], expected[k] - 1e-9);
            }
        }
    }
}

// A few filled discs: long edges and wide empty areas, where many object pixels lie at nearly
// the same distance and several sweeps are needed.
std::vector<double> discImage(QRandomGenerator& random, int w, int h)
{
    std::vector<double> img(size_t(w) * h);
    for (int disc = random.bounded(1, 5); disc > 0; --disc) {
        // A radius of 1 covers just the centre pixel, because the comparison below is strict, so
        // no disc is empty. For w = 32 the radius ends at 9. w must be at least 6, as bounded()
        // needs an upper limit above the lower one.
        const int cx = random.bounded(w), cy = random.bounded(h), r = random.bounded(1, w / 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                    img[size_t(y) * w + x] = 1.0;
    }
    return img;
}

TEST(DistanceTransform, matchesBruteForceOnDiscs)
{
    QRandomGenerator random(815);
    for (int round = 0; round < 12; ++round) {
        const int w = 32, h = 28;
        const std::vector<double> img = discImage(random, w, h);
        const Field f = transform(img, w, h);
        const std::vector<double> expected = bruteForce(img, f, w, h);
        // A candidate must beat the distance found by more than the propagation's tolerance.
        for (size_t k = 0; k < img.size(); ++k)
            ASSERT_NEAR(f.dist[k], expected[k], 0.001) << "round " << round << " pixel " << k;
    }
}

TEST(DistanceTransform, offsetsPointAtTheObjectPixelGivingTheDistance)
{
    QRandomGenerator random(99);
    const int w = 12, h = 9;
    for (int round = 0; round < 20; ++round) {
        const std::vector<double> img = randomImage(random, w, h, true);
        const Field f = transform(img, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int k = y * w + x;
                // Pixels that found no object, or that lie on or inside its edge, are skipped:
                // their offsets need not name a source.
                if (f.dist[k] >= noDistance || f.dist[k] <= 0)
                    continue;
                // For x = 7 and distx = 3 the object pixel is in column 4. Offsets of 0 make a
                // partly covered pixel its own source, which passes because its cover is above 0.
                const int ox = x - f.distx[k], oy = y - f.disty[k];
                ASSERT_TRUE(ox >= 0 && oy >= 0 && ox < w && oy < h);
                EXPECT_GT(img[oy * w + ox], 0.0);
            }
        }
    }
}

TEST(DistanceTransform, objectPixelsBeyondTheSixteenBitOffsetsDoNotCount)
{
    // Along the long side, pixel 0 is covered; without pixel `far` the last pixels are out of
    // the offsets' reach.
    const int length = 40000;
    const int far = length - 1;
    const struct { int w, h; } sizes[] = {{length, 1}, {1, length}, {length, 2}};
    for (const auto& size : sizes) {
        const bool wide = size.w == length;
        // Turns a position along the long side into an index. In the image that is two rows high
        // it stays in row 0.
        const auto at = [&](int along) { return wide ? along : along * size.w; };
        for (bool farCovered : {false, true}) {
            std::vector<double> img(size_t(size.w) * size.h, 0.0);
            img[0] = 1.0;
            if (farCovered)
                img[size_t(at(far))] = 1.0;
            const Field f = transform(img, size.w, size.h);
            // Pixel 32767 is the last one that a 16-bit offset can link to pixel 0, at 32767 - 0.5
            // = 32766.5. If pixel 39999 is covered as well, it is nearer, at 39999 - 32767 - 0.5 =
            // 7231.5.
            EXPECT_DOUBLE_EQ(f.dist[size_t(at(32767))], farCovered ? far - 32767 - 0.5 : 32766.5);
            // Pixel 39998 would need an offset of 39998 from pixel 0, above the limit of 32767, so
            // it keeps noDistance unless its neighbour is covered.
            EXPECT_EQ(f.dist[size_t(at(far - 1))], farCovered ? 0.5 : noDistance);
        }
    }
}

TEST(DistanceTransform, singlePixelKeepsItsInitialValues)
{
    for (double value : {0.0, 0.25, 1.0}) {
        const Field f = transform({value}, 1, 1);
        // A lone pixel has no source that could improve it. A cover of 0.25 gives 0.5 - 0.25 =
        // 0.25, as the edge passes through the centre at half cover.
        EXPECT_DOUBLE_EQ(f.dist[0], value == 0.0 ? noDistance : value == 1.0 ? 0.0 : 0.25);
        EXPECT_EQ(f.distx[0], 0);
        EXPECT_EQ(f.disty[0], 0);
    }
}

TEST(DistanceTransform, columnWithCoveredTopPixel)
{
    const Field f = transform({1, 0, 0, 0, 0}, 1, 5);
    // The edge of the covered pixel lies half a pixel from its centre, so row y is y - 0.5 away:
    // the last row has offset 4 and distance 3.5.
    const double expected[] = {0, 0.5, 1.5, 2.5, 3.5};
    for (int y = 0; y < 5; ++y)
        EXPECT_DOUBLE_EQ(f.dist[y], expected[y]);
    EXPECT_EQ(f.disty[4], 4);
}

TEST(DistanceTransform, emptyAndFullImages)
{
    const Field empty = transform(std::vector<double>(20, 0.0), 5, 4);
    const Field full = transform(std::vector<double>(20, 1.0), 5, 4);
    // Neither image has an edge, so the start values must come through unchanged and can be
    // compared exactly.
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(empty.dist[k], noDistance);
        EXPECT_EQ(full.dist[k], 0.0);
    }
}

TEST(DistanceTransform, halfCoveredEdgePixelWithAxisGradientStartsAtZero)
{
    // A vertical edge: the middle column is half covered, so its gradient is along x only.
    std::vector<double> img = {1, 0.5, 0, 1, 0.5, 0, 1, 0.5, 0};
    const Field f = transform(img, 3, 3);
    EXPECT_EQ(f.gy[4], 0.0);
    // The gradient has length 1 and points towards greater cover, here to the left. At half cover
    // the distance is 0 whichever way it points, as the last check shows with the opposite sign.
    EXPECT_DOUBLE_EQ(f.gx[4], -1.0);
    EXPECT_DOUBLE_EQ(f.dist[4], 0.0);
    EXPECT_DOUBLE_EQ(edgeDistance(1.0, 0.0, 0.5), 0.0);
}

TEST(DistanceTransform, coveredCandidateGivesExactlyOffsetLengthPlusEdgeDistance)
{
    // The painted sheets depend on every bit of these sums: ties between candidates are decided
    // by them. Every offset near the object pixel, and the extremes of the 16-bit offsets.
    std::vector<std::pair<int, int>> offsets = {{32767, 1}, {-32768, 32767}, {1, -32768},
                                                {32767, -32768}, {-32768, 0}, {0, 32767}};
    for (int y = -40; y <= 40; ++y)
        for (int x = -40; x <= 40; ++x)
            offsets.emplace_back(x, y);
    // The cover of 7.5 must count as 1.0, because both pixels are held to the same expected value.
    const std::vector<double> img = {1.0, 7.5};
    const std::vector<double> zero(2, 0.0);
    for (const auto& [x, y] : offsets) {
        for (int closest : {0, 1}) {
            // An offset of length 0 has no direction, so the gradient is used, here zero;
            // otherwise the offset itself is the direction. The sum of squares stays below 2^31
            // and is exact in a double, so only the root is rounded.
            const double length = std::sqrt(double(x) * x + double(y) * y);
            const double expected = length == 0.0 ? edgeDistance(0.0, 0.0, 1.0)
                                                  : length + edgeDistance(x, y, 1.0);
            const double got =
                candidateDistance(img.data(), zero.data(), zero.data(), 2, closest, 0, 0, x, y);
            // The bytes are compared because == would take 0.0 and -0.0 as equal.
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << x << "," << y << ": " << got << " != " << expected;
        }
    }
}

TEST(DistanceTransform, edgeDistanceIsContinuousAcrossItsThreeRanges)
{
    const double gx = 0.8, gy = 0.6;
    // For this gradient of length 1 the ranges meet at covers 0.5 * 0.6 / 0.8 = 0.375 and 1 -
    // 0.375 = 0.625. Values 1e-12 to either side must agree within 1e-6, so a jump between two
    // ranges shows up.
    const double a1 = 0.5 * 0.6 / 0.8;
    for (double a : {a1, 1 - a1})
        EXPECT_NEAR(edgeDistance(gx, gy, a - 1e-12), edgeDistance(gx, gy, a + 1e-12), 1e-6);
    // Here the second component is the larger one and negative, and half cover must still give 0.
    EXPECT_DOUBLE_EQ(edgeDistance(0.6, -0.8, 0.5), 0.0);
}

} // namespace
