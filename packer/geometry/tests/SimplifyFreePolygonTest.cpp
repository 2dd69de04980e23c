#include "ClipperGeometry.h"
#include "SimplifyFreePolygon.h"

#include <gtest/gtest.h>

namespace {

QPolygon rect(int x, int y, int w, int h)
{
    return QPolygon({QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)});
}

Clip::Path64 path(const QPolygon& polygon)
{
    Clip::Path64 result;
    polygonToPath(polygon, result, fixedPointScale);
    return result;
}

TEST(SimplifyFreePolygon, optimizePathKeepsThePathsOrientation)
{
    // A free ring (negative in the optimiser's eyes once reversed) with a collinear point and
    // a one-pixel notch the tolerance of 45 square pixels swallows.
    const QPolygon ring({QPoint(0, 0), QPoint(0, 40), QPoint(20, 40), QPoint(20, 39), QPoint(21, 39),
                         QPoint(21, 40), QPoint(40, 40), QPoint(40, 20), QPoint(40, 0)});
    SimplifyFreePolygon simplify(100, 100);
    Clip::Path64 result;
    simplify.optimizePath(path(ring), result);
    const QPolygon simplified = pathToPolygon(result, fixedPointScale);
    EXPECT_LT(simplified.size(), ring.size());
    EXPECT_EQ(Clip::area(result) > 0, Clip::area(path(ring)) > 0);
}

TEST(SimplifyFreePolygon, pathGroupsPutIslandsFirst)
{
    // An outline with a hole that holds an island.
    Clip::Paths64 paths{path(rect(0, 0, 30, 30)), path(rect(10, 10, 10, 10)), path(rect(5, 5, 20, 20))};
    paths[1] = path(rect(10, 10, 10, 10));
    Clip::Paths64 holeRing{path(QPolygon({QPoint(5, 5), QPoint(5, 25), QPoint(25, 25), QPoint(25, 5)}))};
    Clip::Paths64 subject{path(rect(0, 0, 30, 30)), holeRing[0], path(rect(10, 10, 10, 10))};
    Clip::PolyTree64 tree;
    Clip::booleanOp(Clip::ClipType::Union, subject, {}, Clip::FillRule::NonZero, tree);
    std::vector<Clip::Paths64> groups;
    SimplifyFreePolygon::pathGroupsFromTree(tree, groups);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_DOUBLE_EQ(pathsArea(groups[0]), 100.0);
    ASSERT_EQ(groups[1].size(), 2u);
    EXPECT_DOUBLE_EQ(pathsArea(groups[1]), 900.0 - 400.0);
}

TEST(SimplifyFreePolygon, removeEmptyPathsKeepsTheOrder)
{
    Clip::Paths64 paths{Clip::Path64(), path(rect(0, 0, 1, 1)), Clip::Path64(), path(rect(5, 5, 2, 2))};
    SimplifyFreePolygon::removeEmptyPaths(paths);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(pathToPolygon(paths[1], fixedPointScale), rect(5, 5, 2, 2));
}

} // namespace
