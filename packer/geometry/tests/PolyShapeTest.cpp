#include "PolyShape.h"
#include "PolygonFunctions.h"
#include "PolygonRef.h"
#include "UvShape.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

QPolygon poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

const QPolygon square10 = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
const QPolygon hole2 = poly({{2, 2}, {2, 4}, {4, 4}, {4, 2}});

TEST(PolyShape, builderKeepsValidRingsAndComputesDoubleArea)
{
    const PolyShape shape(square10, {hole2}, QSize(3, 4));
    EXPECT_EQ(shape.outline(), square10);
    EXPECT_EQ(shape.holes(), QList<QPolygon>{hole2});
    EXPECT_EQ(shape.doubleArea(), 192);
    EXPECT_FLOAT_EQ(shape.area(), 96.0f);
    EXPECT_EQ(shape.size(), QSize(3, 4));
    EXPECT_EQ(shape.pointCount(), 8);

    const PolyShape empty;
    EXPECT_TRUE(empty.outline().isEmpty());
    EXPECT_EQ(empty.size(), QSize());
    EXPECT_EQ(empty.doubleArea(), 0);
}

TEST(PolyShape, rejectedOutlineEmptiesTheShape)
{
    const QList<QPolygon> rejected{poly({{0, 0}, {5, 0}, {10, 0}}), reversedPolygon(square10), poly({{0, 0}, {1, 1}})};
    for (const QPolygon& outline : rejected) {
        const PolyShape shape(outline, {hole2}, QSize(7, 8));
        EXPECT_TRUE(shape.outline().isEmpty());
        EXPECT_TRUE(shape.holes().isEmpty());
        EXPECT_EQ(shape.doubleArea(), 0);
        EXPECT_EQ(shape.size(), QSize(7, 8));
    }
}

TEST(PolyShape, holeRules)
{
    const QPolygon twoPoints = poly({{1, 1}, {2, 2}});
    const QPolygon positive = reversedPolygon(hole2);
    const QPolygon flat = poly({{1, 1}, {3, 1}, {5, 1}});
    const PolyShape built(square10, {twoPoints, positive, flat}, QSize());
    EXPECT_EQ(built.holes(), QList<QPolygon>{flat});
    EXPECT_EQ(built.doubleArea(), 200);

    PolyShape shape(square10, {}, QSize());
    shape.addHole(twoPoints);
    shape.addHole(positive);
    EXPECT_TRUE(shape.holes().isEmpty());
    shape.addHole(hole2);
    shape.addHole(poly({{50, 50}, {50, 52}, {52, 52}, {52, 50}})); // outside the outline, still taken
    EXPECT_EQ(shape.holes().size(), 2);
    EXPECT_EQ(shape.doubleArea(), 184);
}

TEST(PolyShape, areaOfOddDoubleArea)
{
    const PolyShape shape(poly({{0, 0}, {3, 0}, {0, 1}}), {}, QSize());
    EXPECT_EQ(shape.doubleArea(), 3);
    EXPECT_FLOAT_EQ(shape.area(), 1.5f);
}

TEST(PolyShape, normalizeStartsRingsTopLeftAndSortsHoles)
{
    const QPolygon outline = poly({{3, 5}, {1, 2}, {4, 2}, {6, 7}});
    ASSERT_TRUE(hasPositiveOrientation(outline));
    const QPolygon lowerHole = poly({{2, 3}, {2, 4}, {3, 4}});
    const QPolygon upperHole = poly({{5, 2}, {6, 2}, {5, 1}});
    PolyShape shape(outline, {lowerHole, upperHole}, QSize());
    ASSERT_EQ(shape.holes().size(), 2);
    shape.normalize();
    EXPECT_EQ(shape.outline(), poly({{1, 2}, {4, 2}, {6, 7}, {3, 5}}));
    EXPECT_EQ(shape.holes()[0].first(), QPoint(5, 1));
    EXPECT_EQ(shape.holes()[1].first(), QPoint(2, 3));
}

TEST(PolyShape, orderAndListOperations)
{
    const PolyShape empty;
    const PolyShape low(square10.translated(0, 5), {}, QSize());
    const PolyShape high(square10.translated(3, 0), {}, QSize());
    const PolyShape highLeft(square10.translated(1, 0), {}, QSize());
    EXPECT_TRUE(polyShapeLess(empty, low));
    EXPECT_FALSE(polyShapeLess(low, empty));
    EXPECT_FALSE(polyShapeLess(empty, PolyShape()));
    EXPECT_TRUE(polyShapeLess(high, low));
    EXPECT_TRUE(polyShapeLess(highLeft, high));
    EXPECT_FALSE(polyShapeLess(high, high));

    QList<PolyShape> shapes{low, high, empty, highLeft};
    normalizeShapes(shapes);
    EXPECT_TRUE(shapes[0].outline().isEmpty());
    EXPECT_EQ(shapes[1].outline().first(), QPoint(1, 0));
    EXPECT_EQ(shapes[2].outline().first(), QPoint(3, 0));
    EXPECT_EQ(shapes[3].outline().first(), QPoint(0, 5));
    EXPECT_EQ(shapesPointCount(shapes), 12);
    EXPECT_EQ(shapesBoundingRect(shapes), QRect(QPoint(0, 0), QPoint(12, 14)));
}

TEST(PolyShape, transformsKeepSizeAndArea)
{
    PolyShape shape(square10, {hole2}, QSize(20, 30));
    shape.translate(5, -3);
    EXPECT_EQ(shape.outline().first(), QPoint(5, -3));
    EXPECT_EQ(shape.holes().first().first(), QPoint(7, -1));
    EXPECT_EQ(shape.size(), QSize(20, 30));
    EXPECT_EQ(shape.doubleArea(), 192);

    PolyShape turned(square10, {hole2}, QSize(20, 30));
    turned.rotate(450, QSize(10, 10));
    PolyShape quarter(square10, {hole2}, QSize(20, 30));
    quarter.rotate(90, QSize(10, 10));
    EXPECT_EQ(turned.outline(), quarter.outline());
    EXPECT_EQ(turned.doubleArea(), 192);
    EXPECT_EQ(polygonDoubleArea(turned.outline()), 200);

    PolyShape minus(square10, {}, QSize());
    minus.rotate(-90, QSize(10, 10));
    PolyShape threeQuarters(square10, {}, QSize());
    threeQuarters.rotate(270, QSize(10, 10));
    EXPECT_EQ(minus.outline(), threeQuarters.outline());

    for (int angle : {45, -450}) {
        PolyShape odd(square10, {hole2}, QSize(20, 30));
        odd.rotate(angle);
        EXPECT_TRUE(odd.outline().isEmpty());
        EXPECT_TRUE(odd.holes().first().isEmpty());
        EXPECT_EQ(odd.doubleArea(), 192);
    }
}

TEST(PolyShape, scaledRoundsRingsAndSize)
{
    const PolyShape shape(square10, {hole2}, QSize(5, 3));
    const PolyShape half = shape.scaled(1, 2);
    EXPECT_EQ(half.outline(), poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
    EXPECT_EQ(half.holes(), QList<QPolygon>{poly({{1, 1}, {1, 2}, {2, 2}, {2, 1}})});
    EXPECT_EQ(half.size(), QSize(3, 2));
    EXPECT_EQ(half.doubleArea(), 50 - 2);
}

TEST(PolyShape, pointsAndDuplicates)
{
    PolyShape shape(poly({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 0}}), {poly({{2, 2}, {2, 4}, {4, 4}, {0, 0}})}, QSize());
    EXPECT_EQ(shape.allPoints().size(), 9);
    EXPECT_EQ(shape.distinctPoints(), poly({{0, 0}, {10, 0}, {10, 10}, {2, 2}, {2, 4}, {4, 4}}));
    const qint64 area = shape.doubleArea();
    shape.removeDuplicatePoints();
    EXPECT_EQ(shape.outline(), poly({{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(shape.doubleArea(), area);
}

TEST(PolyShape, jsonAndHashes)
{
    const PolyShape plain(poly({{0, 0}, {1, 0}, {1, 1}}), {}, QSize());
    EXPECT_EQ(plain.toJson(), "{ \"outline\": [ [0,0], [1,0], [1,1] ] }");
    const PolyShape holed(square10, {hole2}, QSize());
    EXPECT_EQ(holed.toJson(), "{ \"outline\": [ [0,0], [10,0], [10,10], [0,10] ], \"holes\": [[ [2,2], [2,4], [4,4], [4,2] ]] }");
    EXPECT_EQ(shapesToJson({plain, plain}), "[\n    " + plain.toJson() + "\n    " + plain.toJson() + "\n]");

    EXPECT_EQ(qHash(holed, 1), qHash(PolyShape(square10, {hole2}, QSize()), 1));
    EXPECT_NE(qHash(holed, 1), qHash(PolyShape(square10, {hole2}, QSize(1, 1)), 1));
    const QSet<size_t> hashes{qHash(QList<PolyShape>{plain, holed}), qHash(QList<PolyShape>{holed, plain})};
    EXPECT_EQ(hashes.size(), 2);
}

TEST(UvShape, carriesShapeAndReferences)
{
    auto* list = reinterpret_cast<PolygonList*>(quintptr(0x1000));
    const PolygonRef ref(list, {1, 4});
    EXPECT_EQ(ref.polygonList(), list);
    EXPECT_EQ(ref.indices(), (QList<int>{1, 4}));
    EXPECT_FALSE(ref.isEmpty());
    EXPECT_TRUE(PolygonRef(list, {}).isEmpty());

    const UvShape uv(PolyShape(square10, {}, QSize(0, 0)), {ref});
    EXPECT_EQ(uv.shape().doubleArea(), 200);
    EXPECT_EQ(uv.polygons().size(), 1);
    EXPECT_EQ(uv.polygons().first().indices(), ref.indices());
}

} // namespace
