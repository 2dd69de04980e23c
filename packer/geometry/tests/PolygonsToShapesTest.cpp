/*
 * Checks the conversion of UV polygons into merged shapes that remember which input polygons they
 * cover. Inputs are mostly written as grid points, turned into UVs and wrapped in polygon lists,
 * so expected outlines can be stated as exact integers. A helper runs the conversion and captures
 * what it prints, and the tests then look at outlines, references and warnings. Shapes come back
 * sorted by x, then y, with empty ones first, so expected index lists follow that order and not
 * the input order. The last test repeats the main guarantees on dense random triangles, where
 * results are bounded by area and winding number.
 */
#include "ClipperGeometry.h"
#include "FixedPolygonList.h"
#include "GeometryTestSupport.h"
#include "PolygonFunctions.h"
#include "PolygonsToShapes.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// The grid has 1048576 steps per UV unit, a power of two. Dividing an int coordinate by it is
// exact in a double, so the conversion gets back the very grid point a test wrote down.
constexpr double G = PolygonsToShapes::gridSize;

QPolygon poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

// The corners run clockwise on screen, which gives positive orientation. A hole needs the ring
// reversed.
QPolygon rect(int left, int top, int right, int bottom)
{
    return poly({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// UV polygons whose grid points are exactly the given ones.
QPolygonF uv(const QPolygon& grid)
{
    QPolygonF polygon;
    for (const QPoint& p : grid)
        polygon.append(QPointF(p.x() / G, p.y() / G));
    return polygon;
}

// Order is kept, so the position of a polygon in a test's list is the index that the references
// report.
QList<QPolygonF> uvs(const QList<QPolygon>& grid)
{
    QList<QPolygonF> polygons;
    for (const QPolygon& polygon : grid)
        polygons.append(uv(polygon));
    return polygons;
}

// Per shape, the indices it references in the one list.
QList<QList<int>> referencedIndices(const QList<UvShape>& shapes, PolygonList* list)
{
    QList<QList<int>> result;
    for (const UvShape& shape : shapes) {
        QList<int> indices;
        for (const PolygonRef& ref : shape.polygons()) {
            // A reference to another list is reported here, but the indices are still collected,
            // so the caller's comparison runs too.
            EXPECT_EQ(ref.polygonList(), list);
            indices += ref.indices();
        }
        result.append(indices);
    }
    return result;
}

// How often each polygon of each list is referenced.
QHash<QPair<PolygonList*, int>, int> referenceCounts(const QList<UvShape>& shapes)
{
    // A polygon that is not referenced has no entry at all. Callers have to check the number of
    // entries as well as the counts.
    QHash<QPair<PolygonList*, int>, int> counts;
    for (const UvShape& shape : shapes)
        for (const PolygonRef& ref : shape.polygons())
            for (int index : ref.indices())
                ++counts[qMakePair(ref.polygonList(), index)];
    return counts;
}

struct Conversion
{
    QList<UvShape> shapes;
    std::string log;
};

// Capturing redirects the error stream of the whole process and cannot be nested, so it must begin
// before the conversion and end right after it. The shapes refer to the lists by pointer, so the
// lists have to outlive the result.
Conversion convertLogged(const QList<PolygonList*>& lists, const QSize& textureSize)
{
    testing::internal::CaptureStderr();
    PolygonsToShapes converter;
    Conversion conversion{converter.convert(lists, textureSize), {}};
    conversion.log = testing::internal::GetCapturedStderr();
    return conversion;
}

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(PolygonsToShapes, noPolygonsGiveNoShapesAndNoWarnings)
{
    FixedPolygonList empty({});
    for (const QList<PolygonList*>& lists : {QList<PolygonList*>{}, QList<PolygonList*>{&empty}}) {
        const Conversion conversion = convertLogged(lists, QSize(1024, 1024));
        EXPECT_TRUE(conversion.shapes.isEmpty());
        // The log is searched for the converter's own name and not required to be empty, so
        // unrelated output does not fail the test.
        EXPECT_EQ(conversion.log.find("PolygonsToShapes"), std::string::npos) << conversion.log;
    }
}

TEST(PolygonsToShapes, separateTrianglesOrderedByX)
{
    FixedPolygonList list(uvs({poly({{500000, 0}, {600000, 0}, {600000, 100000}}),
                               poly({{100000, 50000}, {200000, 50000}, {200000, 150000}})}));
    const Conversion conversion = convertLogged({&list}, QSize(1024, 1024));
    ASSERT_EQ(conversion.shapes.size(), 2);
    // The second triangle starts at x = 100000 and the first at 500000, so their shapes come out
    // in reverse input order.
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{1}, {0}}));
    EXPECT_EQ(conversion.shapes[0].shape().outline().first(), QPoint(100000, 50000));
    EXPECT_EQ(conversion.shapes[0].shape().size(), QSize(0, 0));
    EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, conversion.shapes));
}

TEST(PolygonsToShapes, polygonInAHoleBelongsToTheIsland)
{
    QList<QPolygon> faces;
    // Eight squares surround an empty middle cell, and the small triangle then becomes index 8
    // inside that cell. It keeps clear of the hole's edges, so it cannot merge with the frame.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 1)
                faces.append(rect(1000 * x, 1000 * y, 1000 * x + 1000, 1000 * y + 1000));
    faces.append(poly({{1300, 1300}, {1700, 1300}, {1500, 1700}}));
    FixedPolygonList list(uvs(faces));
    const Conversion conversion = convertLogged({&list}, QSize());
    ASSERT_EQ(conversion.shapes.size(), 2);
    // The triangle lies within the outer ring of the frame. Only the hole keeps it from being
    // assigned there.
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6, 7}, {8}}));
    EXPECT_EQ(conversion.shapes[0].shape().holes().size(), 1);
    EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, conversion.shapes));
}

TEST(PolygonsToShapes, polygonTwoGrownShapesContainGoesToTheFirstOnly)
{
    // The squares lie one grid unit apart; the flat polygon between them adds no area (once
    // made positive it runs straight from one end to the other) and lies within two units of both.
    FixedPolygonList list(uvs({rect(101, 0, 200, 100), poly({{0, 0}, {100, 0}, {100, 100}}),
                               poly({{0, 0}, {100, 100}, {0, 100}}), poly({{101, 90}, {101, 50}, {101, 10}})}));
    const Conversion conversion = convertLogged({&list}, QSize());
    ASSERT_EQ(conversion.shapes.size(), 2);
    EXPECT_EQ(conversion.shapes[0].shape().outline(), rect(0, 0, 100, 100));
    EXPECT_EQ(conversion.shapes[1].shape().outline(), rect(101, 0, 200, 100));
    // The flat polygon lies on the edge x = 101 of the right square and one unit from the left
    // one. The left shape comes first in sorted order and takes it, and the right one must not
    // list it again.
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{1, 2, 3}, {0}}));
}

TEST(PolygonsToShapes, polygonTouchingAnotherShapeStaysWithItsOwn)
{
    // The triangle's first point lies within the left square's slack, its others far off.
    FixedPolygonList list(uvs({poly({{101, 50}, {300, 0}, {300, 100}}), rect(0, 0, 100, 100)}));
    const Conversion conversion = convertLogged({&list}, QSize());
    ASSERT_EQ(conversion.shapes.size(), 2);
    // Judging by the first vertex alone would hand the triangle to the square, which comes first.
    // The far vertices rule that out.
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{1}, {0}}));
    EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, conversion.shapes));
}

TEST(PolygonsToShapes, containmentAsksEveryVertex)
{
    const QPolygon ring = rect(0, 0, 100, 100);
    EXPECT_TRUE(ringContainsPolygon(ring, poly({{0, 50}, {50, 50}, {60, 60}})));
    // Two vertices are inside or on the edge, but the last is outside, and one such vertex is
    // enough to refuse.
    EXPECT_FALSE(ringContainsPolygon(ring, poly({{0, 50}, {50, 50}, {200, 200}})));
    // Every vertex lies on the boundary. At least one has to be strictly inside for the polygon to
    // count as contained.
    EXPECT_FALSE(ringContainsPolygon(ring, poly({{0, 0}, {100, 0}, {100, 100}})));
    EXPECT_FALSE(ringContainsPolygon(ring, QPolygon()));
    // A ring of two points encloses nothing, although (50,50) lies on the line between them.
    EXPECT_FALSE(ringContainsPolygon(poly({{0, 0}, {100, 100}}), poly({{50, 50}})));
    // The location is 0 inside, 1 on the boundary and 2 outside.
    EXPECT_EQ(ringPointLocation(ring, QPoint(50, 50)), 0);
    EXPECT_EQ(ringPointLocation(ring, QPoint(100, 50)), 1);
    EXPECT_EQ(ringPointLocation(ring, QPoint(150, 50)), 2);

    const PolyShape shape(ring, {reversedPolygon(rect(20, 20, 80, 80))}, QSize(0, 0));
    EXPECT_TRUE(shapeContainsPolygon(shape, poly({{10, 10}, {15, 15}, {10, 15}})));
    // The vertex (20,50) touches the hole while the others lie in solid area, so the polygon still
    // belongs to the shape.
    EXPECT_TRUE(shapeContainsPolygon(shape, poly({{10, 10}, {20, 50}, {10, 50}})));
    // Wholly inside the hole, also when touching its boundary.
    EXPECT_FALSE(shapeContainsPolygon(shape, poly({{30, 30}, {40, 30}, {40, 40}})));
    EXPECT_FALSE(shapeContainsPolygon(shape, poly({{20, 50}, {50, 50}, {50, 60}})));
}

TEST(PolygonsToShapes, uncoveredPolygonsGetPlaceholders)
{
    // Flat triangles that run from one end through the middle to the other once made positive
    // (reversed) have no area and no filler; the horizontal one's bounding rectangle has no area either.
    FixedPolygonList list(uvs({poly({{1000, 0}, {500, 500}, {0, 1000}}), rect(0, 0, 100, 100),
                               poly({{200, 5000}, {100, 5000}, {0, 5000}})}));
    const Conversion conversion = convertLogged({&list}, QSize());
    ASSERT_EQ(conversion.shapes.size(), 3);
    // The horizontal polygon cannot even supply a bounding rectangle with area, so its placeholder
    // is empty and sorts first. The diagonal one gets its bounding rectangle of 1000 by 1000.
    EXPECT_TRUE(conversion.shapes[0].shape().outline().isEmpty());
    EXPECT_EQ(conversion.shapes[1].shape().outline(), rect(0, 0, 100, 100));
    EXPECT_EQ(conversion.shapes[2].shape().outline(), rect(0, 0, 1000, 1000));
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{2}, {1}, {0}}));
    // One warning is expected for each of the two flat polygons, and none for the square.
    EXPECT_EQ(countOf(conversion.log, "self-intersecting sub-pixel polygon detected; inserting placeholder"), 2)
        << conversion.log;
    EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, conversion.shapes));
}

TEST(PolygonsToShapes, invalidUvsGetEmptyPlaceholdersWithoutTouchingTheGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QPolygonF triangle({QPointF(0.1, 0.1), QPointF(0.2, 0.1), QPointF(0.2, 0.2)});
    QList<QPolygonF> polygons{triangle};
    // NaN and the infinities have no grid value, and -3e9 would overflow an int. 1024.5 would
    // still fit as 1074266112 but is refused too, so the accepted range is narrower than that of
    // an int.
    for (double bad : {nan, inf, -inf, 1024.5, -3e9})
        polygons.append(QPolygonF({QPointF(0.1, 0.1), QPointF(bad, 0.1), QPointF(0.2, 0.2)}));
    polygons.append(QPolygonF());
    FixedPolygonList list(polygons);
    const Conversion conversion = convertLogged({&list}, QSize(1024, 1024));
    ASSERT_EQ(conversion.shapes.size(), 7);
    // The five bad polygons and the one without points have empty outlines, so they precede the
    // valid triangle and stay in input order among themselves.
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{1}, {2}, {3}, {4}, {5}, {6}, {0}}));
    EXPECT_EQ(countOf(conversion.log, "polygon with invalid uv coordinates; inserting empty placeholder"), 6)
        << conversion.log;
    EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, conversion.shapes));
}

TEST(PolygonsToShapes, gridPolygonRoundsHalvesAwayFromZero)
{
    const QPolygonF polygon({QPointF(0.5 / G, -0.5 / G), QPointF(1.5, -1.25), QPointF(1024, -1024)});
    // Half a grid unit becomes 1 and minus half becomes -1. This differs from scaledPolygon, which
    // takes -1.5 up to -1.
    EXPECT_EQ(PolygonsToShapes::gridPolygon(polygon),
              poly({{1, -1}, {1572864, -1310720}, {1073741824, -1073741824}}));
}

TEST(PolygonsToShapes, uvsOutsideTheUnitSquareAreMergedLikeOthers)
{
    FixedPolygonList list({QPolygonF({QPointF(1.5, -0.5), QPointF(1.75, -0.5), QPointF(1.75, -0.25)}),
                           QPolygonF({QPointF(1.5, -0.5), QPointF(1.75, -0.25), QPointF(1.5, -0.25)})});
    const Conversion conversion = convertLogged({&list}, QSize(512, 512));
    ASSERT_EQ(conversion.shapes.size(), 1);
    // The triangles share a diagonal and join into one rectangle. Its coordinates are not wrapped
    // into the unit square: -0.5 stays -524288.
    EXPECT_EQ(conversion.shapes[0].shape().outline(), rect(1572864, -524288, 1835008, -262144));
    EXPECT_EQ(referencedIndices(conversion.shapes, &list), (QList<QList<int>>{{0, 1}}));
}

TEST(PolygonsToShapes, checkMergeResultReportsEveryInconsistency)
{
    FixedPolygonList list(uvs({rect(0, 0, 100, 100), rect(200, 0, 300, 100)}));
    // This shape covers polygon 0 only. Polygon 1 starts at x = 200, so assigning it here is an
    // error in itself.
    const PolyShape first(rect(0, 0, 100, 100), {}, QSize(0, 0));
    struct Case
    {
        const char* name;
        QList<UvShape> shapes;
        const char* message;
    };
    const QList<Case> cases{
        {"twice", {UvShape(first, {PolygonRef(&list, {0, 1})}), UvShape(first, {PolygonRef(&list, {1})})},
         "polygon assigned twice:"},
        {"never", {UvShape(first, {PolygonRef(&list, {0})})}, "polygon not assigned:"},
        {"outside its shape", {UvShape(first, {PolygonRef(&list, {0, 1})})}, "polygon not in shape:"},
        {"no polygons", {UvShape(first, {PolygonRef(&list, {0, 1})}), UvShape(first, {})}, "shape without polygons:"},
    };
    // Some cases break more than one rule. In the first, polygon 1 is referenced twice and also
    // lies outside the shape, so the check looks for the expected message among possible others.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PolygonsToShapes::checkMergeResult({&list}, c.shapes)) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << log;
    }
}

TEST(PolygonsToShapes, uvShapeLessComparesXFirst)
{
    const UvShape empty;
    const UvShape left(PolyShape(rect(0, 50, 10, 60), {}, QSize(0, 0)), {});
    const UvShape top(PolyShape(rect(5, 0, 15, 10), {}, QSize(0, 0)), {});
    const UvShape below(PolyShape(rect(5, 20, 15, 30), {}, QSize(0, 0)), {});
    // The left shape lies lower but still comes first, because y is only compared when x is equal.
    EXPECT_TRUE(uvShapeLess(left, top));
    EXPECT_TRUE(uvShapeLess(top, below));
    // Comparing a shape with itself must give false, for empty shapes as well, since sorting needs
    // a strict order.
    EXPECT_FALSE(uvShapeLess(top, top));
    EXPECT_TRUE(uvShapeLess(empty, left));
    EXPECT_FALSE(uvShapeLess(left, empty));
    EXPECT_FALSE(uvShapeLess(empty, empty));
}

// Dense random triangle soups over several lists, with many holes: every polygon is
// referenced exactly once, only polygons without area get placeholders, and the inside of
// every polygon lies in the shape that references it.
TEST(PolygonsToShapes, randomSoupsAssignEveryPolygonOnceToItsShape)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coordinate(0, 20000);
    std::uniform_int_distribution<int> extent(-3000, 3000);
    for (int round = 0; round < 5; ++round) {
        // Owns the lists for one round. Both the references and the keys of gridPolygons are raw
        // pointers to them, so they must live until the last check of the round.
        std::vector<std::unique_ptr<FixedPolygonList>> owned;
        QList<PolygonList*> lists;
        QHash<PolygonList*, QList<QPolygon>> gridPolygons;
        for (int l = 0; l < 3; ++l) {
            QList<QPolygon> triangles;
            for (int i = 0; i < 60; ++i) {
                const QPoint a(coordinate(rng), coordinate(rng));
                // Corners lie up to 3000 units from the first point on each axis, so triangles
                // overlap heavily and may have either orientation or no area.
                triangles.append(poly({a, a + QPoint(extent(rng), extent(rng)), a + QPoint(extent(rng), extent(rng))}));
            }
            owned.push_back(std::make_unique<FixedPolygonList>(uvs(triangles)));
            // The pointer stays valid as the vector grows, because only the unique_ptr moves and
            // not the list it owns.
            lists.append(owned.back().get());
            gridPolygons.insert(lists.last(), triangles);
        }
        const Conversion conversion = convertLogged(lists, QSize(4096, 4096));
        const QHash<QPair<PolygonList*, int>, int> counts = referenceCounts(conversion.shapes);
        // Three lists of 60 triangles make 180 entries. Together with a count of 1 for each, this
        // shows that none is missing and none is shared.
        EXPECT_EQ(counts.size(), 180);
        for (int count : counts)
            EXPECT_EQ(count, 1);
        int withoutArea = 0;
        for (const QList<QPolygon>& triangles : gridPolygons)
            for (const QPolygon& triangle : triangles)
                withoutArea += polygonDoubleArea(triangle) == 0 ? 1 : 0;
        // This is an upper bound and not an equality, because a triangle without area may still
        // lie in a shape and need no placeholder.
        EXPECT_LE(countOf(conversion.log, "inserting placeholder"), withoutArea) << conversion.log;

        // The faces less the shapes leave nothing but the union's rounding: its vertices are
        // rounded to the grid, which moves an edge by at most half a unit diagonal.
        Clip::Paths64 faces, covered;
        // All triangles get the same orientation first. Under the non-zero rule, overlapping ones
        // of opposite direction would cancel and leave false gaps.
        for (const QList<QPolygon>& triangles : gridPolygons)
            for (const QPolygon& triangle : triangles)
                polygonToPath(orientedPositive(triangle), faces.emplace_back(), 1);
        double perimeter = 0;
        for (const UvShape& uvShape : conversion.shapes) {
            const PolyShape shape = uvShape.shape();
            for (const QPolygon& ring : QList<QPolygon>{shape.outline()} + shape.holes()) {
                // Holes go in with the direction they have. They must run against the outline for
                // the winding number inside them to drop to 0 and leave them uncovered.
                polygonToPath(ring, covered.emplace_back(), 1);
                // The modulo adds the closing edge from the last vertex back to the first.
                for (qsizetype i = 0; i < ring.size(); ++i) {
                    const QPoint d = ring[(i + 1) % ring.size()] - ring[i];
                    perimeter += std::hypot(double(d.x()), double(d.y()));
                }
            }
        }
        Clip::Paths64 uncovered;
        Clip::booleanOp(Clip::ClipType::Difference, faces, covered, Clip::FillRule::NonZero, uncovered);
        // Absolute values keep a ring of opposite direction from lowering the sum, so the total
        // can only be overestimated.
        double uncoveredArea = 0;
        for (const Clip::Path64& path : uncovered)
            uncoveredArea += std::abs(Clip::area(path));
        // Half the diagonal of a unit cell is about 0.7071. An edge shifted by that much sweeps at
        // most its length times 0.71, so a total perimeter of 10000 allows 7100 square units.
        EXPECT_LT(uncoveredArea, 0.71 * perimeter);

        for (const UvShape& uvShape : conversion.shapes) {
            const PolyShape shape = uvShape.shape();
            for (const PolygonRef& ref : uvShape.polygons())
                for (int index : ref.indices()) {
                    const QPolygon triangle = gridPolygons[ref.polygonList()][index];
                    // The centroid lies inside the triangle; near its edges the union may round.
                    QPoint centroid;
                    for (const QPoint& p : triangle)
                        centroid += p;
                    // The division rounds to whole grid units and can move the point by up to half
                    // a unit on each axis, which in a thin triangle may carry it outside.
                    centroid /= 3;
                    const Clip::Point64 c = scaledPoint(centroid.x(), centroid.y(), 1);
                    Clip::Paths64 outline, holes;
                    polygonToPath(triangle, outline.emplace_back(), 1);
                    // A point at least 2 units from every edge cannot have crossed one by
                    // rounding, so it is truly inside. Triangles without area are skipped here
                    // too, which matters because their placeholder may have an empty outline.
                    if (GeometryTestSupport::distanceToEdges(c, outline) < 2.0)
                        continue;
                    polygonToPath(shape.outline(), outline.front(), 1);
                    polygonsToPaths(shape.holes(), holes, 1);
                    EXPECT_NE(GeometryTestSupport::windingNumber(c, outline), 0);
                    // The winding number over all holes together must be 0, which means that the
                    // point lies in solid area and not merely within the outer ring.
                    EXPECT_EQ(GeometryTestSupport::windingNumber(c, holes), 0);
                }
        }
    }
}

} // namespace
