/*
 * Runs the polygon simplifier on small rings whose cut-off areas are known, as a whole through a
 * helper and stage by stage on a ring wrapper that the stages change in place. Most pairs of calls
 * use tolerances on either side of the point where a detail disappears, which pins the comparison
 * as well as the effect. Comments give doubled areas while the tolerance is compared with the
 * plain area, so halve them first. The wrapper's cyclic indexing and the triangle hit test are
 * checked on their own at the end.
 */
#include "OptimizablePolygon.h"
#include "PolygonFunctions.h"
#include "PolygonOptimizer.h"
#include "TriangleHitTest.h"

#include <gtest/gtest.h>

namespace {

const QSize frame(100, 100);

// A new optimizer for each call keeps results independent of earlier calls.
QPolygon optimized(const QPolygon& ring, int tolerance, bool pixelStage = false)
{
    PolygonOptimizer optimizer;
    return optimizer.optimize(ring, frame, tolerance, pixelStage);
}

TEST(PolygonOptimizer, ringsOfFewerThanThreePointsVanish)
{
    for (const QPolygon& ring : {QPolygon(), QPolygon({QPoint(1, 1)}), QPolygon({QPoint(1, 1), QPoint(5, 1)})})
        EXPECT_TRUE(optimized(ring, 10).isEmpty());
}

TEST(PolygonOptimizer, triangles)
{
    const QPolygon outline({QPoint(0, 0), QPoint(6, 0), QPoint(0, 4)});
    // The area is 12, well below 5 * 10, yet the triangle stays: the limit that drops small holes
    // does not apply to outlines.
    EXPECT_EQ(optimized(outline, 10), outline);
    // A hole of doubled area -8 (area 4): kept while 4 is not below 5 × tolerance.
    const QPolygon hole({QPoint(0, 0), QPoint(0, 4), QPoint(2, 0)});
    // The sign makes this ring a hole. If the points were reordered into an outline, the next
    // check would test something else.
    ASSERT_EQ(polygonDoubleArea(hole), -8);
    EXPECT_TRUE(optimized(hole, 1).isEmpty());
    EXPECT_EQ(optimized(hole, 0), hole);
}

TEST(PolygonOptimizer, rectangleComesBackAsItsBoundingBoxFromTheTopLeft)
{
    const QPolygon rectangle({QPoint(30, 50), QPoint(10, 50), QPoint(10, 20), QPoint(30, 20)});
    // The input already has positive orientation, so only the starting corner moves.
    EXPECT_EQ(optimized(rectangle, 10),
              QPolygon({QPoint(10, 20), QPoint(30, 20), QPoint(30, 50), QPoint(10, 50)}));
}

TEST(PolygonOptimizer, notchIsFilledOnlyBelowTheTolerance)
{
    // A V-shaped notch of doubled area 8 in the top edge of a square outline.
    const QPolygon notched({QPoint(0, 0), QPoint(3, 0), QPoint(5, 2), QPoint(7, 0), QPoint(10, 0),
                            QPoint(10, 10), QPoint(0, 10)});
    // The notch has area 4, which is below 5 but not below 4. Once it is filled, (3,0) and (7,0)
    // lie on a straight edge and go too.
    EXPECT_EQ(optimized(notched, 5), QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}));
    EXPECT_TRUE(optimized(notched, 4).contains(QPoint(5, 2)));
}

TEST(PolygonOptimizer, pixelStageTurnsAStaircaseIntoOneDiagonal)
{
    // Outline: a long top edge, a one-pixel staircase down to the right, a long bottom edge.
    QPolygon ring({QPoint(0, 0), QPoint(20, 0)});
    for (int step = 0; step < 10; ++step) {
        ring.append(QPoint(20 + step, step + 1));
        ring.append(QPoint(21 + step, step + 1));
    }
    ring.append(QPoint(30, 30));
    ring.append(QPoint(0, 30));
    ASSERT_TRUE(hasPositiveOrientation(ring));
    // The steps above put (20, 0) -> (20, 1) -> (21, 1) ...: a staircase of unit steps.
    PolygonOptimizer optimizer;
    OptimizablePolygon polygon(ring);
    optimizer.pixelStage(polygon);
    EXPECT_EQ(polygon.polygon(),
              QPolygon({QPoint(0, 30), QPoint(0, 0), QPoint(20, 0), QPoint(30, 10), QPoint(30, 30)}));
    // The diagonal may only add area. Each of the ten steps gains a triangle of doubled area 1,
    // from 1690 to 1700.
    EXPECT_GE(polygonDoubleArea(polygon.polygon()), polygonDoubleArea(ring));
}

TEST(PolygonOptimizer, toleranceZeroKeepsEverythingButDegenerateRings)
{
    const QPolygon lShape({QPoint(0, 0), QPoint(5, 0), QPoint(10, 0), QPoint(10, 4), QPoint(4, 4),
                           QPoint(4, 10), QPoint(0, 10)});
    // The point (5,0) lies on a straight edge and still survives: tolerance 0 does not even drop
    // collinear vertices.
    EXPECT_EQ(optimized(lShape, 0), lShape);
    const QPolygon flat({QPoint(0, 0), QPoint(5, 0), QPoint(10, 0)});
    EXPECT_TRUE(optimized(flat, 0).isEmpty());
}

TEST(PolygonOptimizer, convexStageReplacesAChamferByItsCorner)
{
    // A square whose top-right corner is cut by a chamfer of doubled area 4.
    const QPolygon chamfered({QPoint(0, 0), QPoint(8, 0), QPoint(10, 2), QPoint(10, 10), QPoint(0, 10)});
    PolygonOptimizer optimizer;
    OptimizablePolygon ring(chamfered);
    // The chamfer cuts off area 2. That is below 3, so (8,0) and (10,2) give way to the corner
    // (10,0). With tolerance 2 it is not below the limit and stays.
    optimizer.simplifyConvexSegments(ring, frame, 3);
    EXPECT_EQ(ring.polygon(), QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}));

    OptimizablePolygon kept(chamfered);
    optimizer.simplifyConvexSegments(kept, frame, 2);
    EXPECT_EQ(kept.polygon(), chamfered);
}

TEST(PolygonOptimizer, cornerPointSearchesOutwardsOnTheOuterSideOfBothLines)
{
    PolygonOptimizer optimizer;
    const QLine top(QPoint(0, 0), QPoint(10, 0));
    const QLine right(QPoint(10, 0), QPoint(10, 10));
    EXPECT_EQ(optimizer.cornerPoint(QPointF(10.4, -0.4), top, right, 5), QPoint(10, 0));
    // The rounded point (10, 1) lies inside: the nearest ring finds (10, 0).
    EXPECT_EQ(optimizer.cornerPoint(QPointF(10.2, 0.6), top, right, 5), QPoint(10, 0));
    // With a last argument of 0 the rounded point is returned although it lies inside both lines.
    // Halves round away from zero, as the next check shows for negative values.
    EXPECT_EQ(optimizer.cornerPoint(QPointF(7.5, 7.5), top, right, 0), QPoint(8, 8));
    EXPECT_EQ(optimizer.cornerPoint(QPointF(-7.5, -7.5), top, right, 0), QPoint(-8, -8));
}

TEST(PolygonOptimizer, shortcutStage)
{
    PolygonOptimizer optimizer;
    OptimizablePolygon triangle(QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(0, 3)}));
    // A triangle cannot lose a vertex and remain a ring, however large the tolerance.
    optimizer.shortcutStage(triangle, 100);
    EXPECT_EQ(triangle.count(), 3);

    const QPolygon notched({QPoint(0, 0), QPoint(4, 0), QPoint(5, 2), QPoint(6, 0), QPoint(10, 0),
                            QPoint(10, 10), QPoint(0, 10)});
    OptimizablePolygon kept(notched);
    optimizer.shortcutStage(kept, 1);
    EXPECT_TRUE(kept.polygon().contains(QPoint(5, 2)));
    OptimizablePolygon cut(notched);
    // The notch has area 2, and a tolerance of 2 already removes it, whereas the convex stage
    // keeps an area equal to its tolerance.
    optimizer.shortcutStage(cut, 2);
    EXPECT_FALSE(cut.polygon().contains(QPoint(5, 2)));
    // The gain is exactly the doubled area of the notch, so nothing else was cut or filled.
    EXPECT_EQ(polygonDoubleArea(cut.polygon()), polygonDoubleArea(notched) + 4);
}

TEST(OptimizablePolygon, cyclicAccessAndRanges)
{
    OptimizablePolygon ring(QPolygon({QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(3, 0)}));
    EXPECT_EQ(ring.at(-1), QPoint(3, 0));
    EXPECT_EQ(ring.at(4), QPoint(0, 0));
    // Both ends are included, and a range whose end precedes its start wraps around. Equal ends
    // give one point, not the whole ring.
    EXPECT_EQ(ring.range(3, 1), QPolygon({QPoint(3, 0), QPoint(0, 0), QPoint(1, 0)}));
    EXPECT_EQ(ring.range(2, 2), QPolygon({QPoint(2, 0)}));
    ring.removeAt(-1);
    // Three points are left after the removal, so index 3 now wraps to 0. Before it, the same
    // index meant (3,0).
    ring.setAt(3, QPoint(9, 9));
    EXPECT_EQ(ring.polygon(), QPolygon({QPoint(9, 9), QPoint(1, 0), QPoint(2, 0)}));
}

TEST(TriangleHitTest, edgesAndCornersCountAsInside)
{
    const TriangleHitTest test(QPoint(0, 0), QPoint(10, 0), QPoint(0, 10));
    EXPECT_TRUE(test.contains(QPoint(0, 0)));
    EXPECT_TRUE(test.contains(QPoint(5, 5)));
    EXPECT_TRUE(test.contains(QPoint(2, 3)));
    // The slanted edge is x + y = 10: (5,5) lies on it and (6,5), with sum 11, is just outside.
    EXPECT_FALSE(test.contains(QPoint(6, 5)));
    EXPECT_FALSE(test.contains(QPoint(-1, 3)));
    // Only (10,0) can count, and it is a corner. The flag decides whether points on the border are
    // inside.
    EXPECT_TRUE(test.anyPointInside(QPolygon({QPoint(20, 20), QPoint(10, 0)}), true));
    EXPECT_FALSE(test.anyPointInside(QPolygon({QPoint(20, 20), QPoint(10, 0)}), false));
}

} // namespace
