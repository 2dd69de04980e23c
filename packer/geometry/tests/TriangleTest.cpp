#include "Triangle.h"
#include "TriangleF.h"

#include <GLogStream.h>

#include <gtest/gtest.h>

namespace {

TEST(Triangle, areasAndOrientation)
{
    Triangle t(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    EXPECT_EQ(t.doubleArea(), 12);
    EXPECT_DOUBLE_EQ(t.area(), 6.0);
    EXPECT_TRUE(t.isPositive());
    Triangle r(QPoint(0, 0), QPoint(0, 3), QPoint(4, 0));
    EXPECT_DOUBLE_EQ(r.area(), -6.0);
    r.makePositive();
    EXPECT_EQ(r, t);

    Triangle flat(QPoint(0, 0), QPoint(1, 1), QPoint(2, 2));
    flat.makePositive();
    EXPECT_EQ(flat.p1, QPoint(2, 2));
    flat.makePositive();
    EXPECT_EQ(flat.p1, QPoint(1, 1));
}

TEST(Triangle, cornersEdgesAndThirdPoint)
{
    const Triangle t(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    EXPECT_EQ(t.point(2), QPoint(0, 3));
    EXPECT_EQ(t.edge(2), QLine(QPoint(0, 3), QPoint(0, 0)));
    EXPECT_EQ(t.thirdPoint(QPoint(4, 0), QPoint(0, 0)), QPoint(0, 3));
    EXPECT_EQ(t.thirdPoint(QPoint(1, 1), QPoint(2, 2)), QPoint(0, 0));
    EXPECT_EQ(t.toPolygon(), QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(0, 3)}));
    EXPECT_EQ(Triangle(), Triangle(QPoint(), QPoint(), QPoint()));
}

TEST(Triangle, rotateAndTranslate)
{
    const Triangle t(QPoint(0, 0), QPoint(4, 0), QPoint(0, 3));
    const struct { int angle; Triangle expected; } cases[] = {
        {90, Triangle(QPoint(20, 0), QPoint(20, 4), QPoint(17, 0))},
        {450, Triangle(QPoint(20, 0), QPoint(20, 4), QPoint(17, 0))},
        {180, Triangle(QPoint(10, 20), QPoint(6, 20), QPoint(10, 17))},
        {-90, Triangle(QPoint(0, 10), QPoint(0, 6), QPoint(3, 10))},
        {0, t}, {45, t}, {-450, t},
    };
    for (const auto& c : cases) {
        Triangle rotated = t;
        rotated.rotate(c.angle, QSize(10, 20));
        EXPECT_EQ(rotated, c.expected) << c.angle;
        TriangleF rotatedF(t.p0, t.p1, t.p2);
        rotatedF.rotate(c.angle, QSize(10, 20));
        EXPECT_EQ(rotatedF, TriangleF(c.expected.p0, c.expected.p1, c.expected.p2)) << c.angle;
    }
    Triangle moved = t;
    moved.translate(2, -1);
    EXPECT_EQ(moved, Triangle(QPoint(2, -1), QPoint(6, -1), QPoint(2, 2)));
}

TEST(TriangleF, fuzzyComparisonsAndArea)
{
    const TriangleF t(QPointF(0, 0), QPointF(4, 0), QPointF(0, 3));
    EXPECT_DOUBLE_EQ(t.doubleArea(), 12.0);
    EXPECT_DOUBLE_EQ(t.area(), 6.0);
    EXPECT_EQ(t.thirdPoint(QPointF(4, 1e-13), QPointF(0, 0)), QPointF(0, 3));
    EXPECT_EQ(t.edge(0), QLineF(QPointF(0, 0), QPointF(4, 0)));
    EXPECT_EQ(t.toPolygonF().size(), 3);
    TriangleF negative(QPointF(0, 0), QPointF(0, 3), QPointF(4, 0));
    EXPECT_FALSE(negative.isPositive());
    negative.makePositive();
    EXPECT_EQ(negative, t);
}

} // namespace
