#include "ClipperAdapter.h"

#include "ClipperGeometry.h"
#include "GeometryTestSupport.h"
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

using namespace GeometryTestSupport;

namespace {

TEST(ClipperAdapter, areaSignAgreesWithDoubleArea)
{
    std::mt19937 rng(1);
    for (int round = 0; round < 300; ++round) {
        const Clip::Path64 path = randomPath(rng, 3 + round % 8, 1000);
        const qint64 doubleArea = polygonDoubleArea(pathToPolygon(path, 1));
        EXPECT_DOUBLE_EQ(Clip::area(path) * 2, double(doubleArea));
    }
    EXPECT_EQ(Clip::area({{0, 0}, {5, 5}}), 0.0);
}

TEST(ClipperAdapter, pointInPolygonAgreesWithBruteForce)
{
    std::mt19937 rng(2);
    for (int round = 0; round < 100; ++round) {
        const Clip::Path64 path = randomStarPath(rng, 3 + round % 9, 50, 50, 10, 45);
        for (int sample = 0; sample < 50; ++sample) {
            const Clip::Point64 p = randomPoint(rng, 0, 100);
            const bool onEdge = distanceToEdges(p, {path}) == 0;
            const Clip::PointInPolygonResult expected = onEdge ? Clip::PointInPolygonResult::IsOn
                : insideEvenOdd(p, {path})                     ? Clip::PointInPolygonResult::IsInside
                                                               : Clip::PointInPolygonResult::IsOutside;
            ASSERT_EQ(Clip::pointInPolygon(p, path), expected);
        }
    }
}

TEST(ClipperAdapter, ringOrderRule)
{
    Clip::Paths64 paths{
        {{5, 5}, {9, 5}, {9, 9}},          // starts at (5,5) already
        {{3, 8}, {0, 2}, {4, 2}},          // top-left (0,2)
        {{2, 2}, {2, 0}, {3, 2}},          // top-left (2,0)
        {{8, 2}, {0, 2}, {4, 9}, {10, 9}}, // also starts at (0,2), larger area
        {},
    };
    Clip::canonicalizeRings(paths);
    EXPECT_TRUE(paths[0].empty());
    EXPECT_EQ(paths[1], (Clip::Path64{{2, 0}, {3, 2}, {2, 2}}));
    EXPECT_EQ(paths[2], (Clip::Path64{{0, 2}, {4, 9}, {10, 9}, {8, 2}}));
    EXPECT_EQ(paths[3], (Clip::Path64{{0, 2}, {4, 2}, {3, 8}}));
    EXPECT_EQ(paths[4], (Clip::Path64{{5, 5}, {9, 5}, {9, 9}}));
    EXPECT_TRUE(isCanonical(paths));
}

TEST(ClipperAdapter, resultsDoNotDependOnInputOrder)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 20; ++round) {
        Clip::Paths64 paths;
        for (int i = 0; i < 5; ++i)
            paths.push_back(randomStarPath(rng, 6, 20 + 15 * i, 30 + (i % 2) * 25, 5, 20));
        Clip::Paths64 forward, backward;
        Clip::booleanOp(Clip::ClipType::Union, paths, {}, Clip::FillRule::Positive, forward);
        Clip::Paths64 reversedOrder(paths.rbegin(), paths.rend());
        Clip::booleanOp(Clip::ClipType::Union, reversedOrder, {}, Clip::FillRule::Positive, backward);
        EXPECT_EQ(forward, backward);
    }
}

TEST(ClipperAdapter, minkowskiQuadrilaterals)
{
    const Clip::Path64 pattern{{0, 0}, {2, 0}, {2, 2}};
    const Clip::Path64 path{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Clip::Paths64 quads = Clip::minkowskiDiffQuadrilaterals(pattern, path);
    ASSERT_EQ(quads.size(), 12u);
    // Copies of the pattern at path points 0 and 1 joined along pattern edges 0 and 1:
    // the first is flat and stays as built, the second is turned positive.
    EXPECT_EQ(quads[0], (Clip::Path64{{0, 0}, {10, 0}, {8, 0}, {-2, 0}}));
    EXPECT_EQ(quads[1], (Clip::Path64{{-2, -2}, {8, -2}, {8, 0}, {-2, 0}}));
    for (const Clip::Path64& quad : quads)
        EXPECT_GE(Clip::area(quad), 0);

    Clip::Paths64 united;
    Clip::booleanOp(Clip::ClipType::Union, quads, {}, Clip::FillRule::NonZero, united);
    Clip::Paths64 library;
    Clip::minkowskiDiff(pattern, path, library);
    Clip::Paths64 difference;
    Clip::booleanOp(Clip::ClipType::Xor, united, library, Clip::FillRule::Positive, difference);
    EXPECT_TRUE(difference.empty());
    EXPECT_TRUE(Clip::minkowskiDiffQuadrilaterals({}, path).empty());
}

} // namespace
