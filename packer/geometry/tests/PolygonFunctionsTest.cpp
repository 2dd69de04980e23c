/*
 * Checks integer polygon geometry in two ways: small shapes with results worked out by hand, and
 * random rings or segments held against a property or an exact reference. The segment tests draw
 * coordinates from -4 to 4 and let the reference decide on those small numbers. They then put the
 * same layout to the tested function both as drawn and enlarged to billions, so arithmetic that
 * overflows shows up as a disagreement. Y grows downwards, so a ring with positive doubled area
 * runs clockwise on screen. The tests share no state and can run in any order.
 */
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QPolygon poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

// The vertices are independent draws from -range to range, both ends included, so a ring may cross
// itself, repeat a vertex or have no area. A property tested on such rings must hold for those
// cases too.
QPolygon randomPolygon(std::mt19937& rng, int pointCount, int range)
{
    std::uniform_int_distribution<int> coordinate(-range, range);
    QPolygon polygon;
    for (int i = 0; i < pointCount; ++i)
        polygon.append(QPoint(coordinate(rng), coordinate(rng)));
    return polygon;
}

// Exact rational reference for segment intersection, written independently of the
// production formula: parameters s, t of the crossing point as fractions over a common
// denominator, and interval overlap on the common line for parallel segments.
struct Segment
{
    qint64 x1, y1, x2, y2;
};

// The result is zero when the vectors are parallel or one of them is null. Otherwise its sign
// gives the turn from the first to the second: (1,0) with (0,1) gives 1.
qint64 crossOf(qint64 ax, qint64 ay, qint64 bx, qint64 by)
{
    return ax * by - ay * bx;
}

// The cross product puts the point on the line, then the box test keeps it between the ends. For a
// segment of length zero the cross product is 0 whatever the point, so the box alone decides:
// (3,3)-(3,3) with (3,4) fails on 4 <= 3.
bool pointOnClosedSegment(qint64 px, qint64 py, const Segment& s)
{
    if (crossOf(s.x2 - s.x1, s.y2 - s.y1, px - s.x1, py - s.y1) != 0)
        return false;
    return std::min(s.x1, s.x2) <= px && px <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= py
        && py <= std::max(s.y1, s.y2);
}

// Solves a1 + s*r = b1 + t*q for the two parameters. For (0,0)-(2,2) and (0,2)-(2,0) the
// denominator is -8 and both numerators are -4. After the sign change they read 4/8, the middle of
// each segment.
bool referenceIntersect(const Segment& a, const Segment& b, bool inclusive)
{
    const qint64 rx = a.x2 - a.x1, ry = a.y2 - a.y1, qx = b.x2 - b.x1, qy = b.y2 - b.y1;
    qint64 den = crossOf(rx, ry, qx, qy);
    // The directions are parallel or one segment is a single point, so there is no unique
    // crossing. Closed segments then meet exactly when an end of one lies on the other. All four
    // ends are asked because the shorter segment may lie wholly inside the longer one.
    if (den == 0) {
        if (!inclusive)
            return false;
        return pointOnClosedSegment(b.x1, b.y1, a) || pointOnClosedSegment(b.x2, b.y2, a)
            || pointOnClosedSegment(a.x1, a.y1, b) || pointOnClosedSegment(a.x2, a.y2, b);
    }
    qint64 sNum = crossOf(b.x1 - a.x1, b.y1 - a.y1, qx, qy);
    qint64 tNum = crossOf(b.x1 - a.x1, b.y1 - a.y1, rx, ry);
    // With a positive denominator, 0 <= s <= 1 can be tested as 0 <= sNum <= den, which needs no
    // division and so no rounding.
    if (den < 0) {
        den = -den;
        sNum = -sNum;
        tNum = -tNum;
    }
    if (inclusive)
        return 0 <= sNum && sNum <= den && 0 <= tNum && tNum <= den;
    return 0 < sNum && sNum < den && 0 < tNum && tNum < den;
}

// A positive factor and a translation change neither intersection nor incidence, so the answer for
// the small segment holds for the enlarged one. The results must fit an int: 4 * 500000000 + 3 =
// 2000000003 still does.
QLine toLine(const Segment& s, qint64 factor, qint64 shift)
{
    return QLine(int(s.x1 * factor + shift), int(s.y1 * factor - shift), int(s.x2 * factor + shift),
                 int(s.y2 * factor - shift));
}

TEST(PolygonFunctions, doubleAreaAndOrientation)
{
    const QPolygon square = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(polygonDoubleArea(square), 2);
    EXPECT_EQ(polygonDoubleArea(reversedPolygon(square)), -2);
    EXPECT_EQ(polygonDoubleArea(poly({{0, 0}, {5, 5}})), 0);
    // The lobes of this bow tie run in opposite directions and cancel: the cross products are 0,
    // -4, 4 and 0.
    EXPECT_EQ(polygonDoubleArea(poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})), 0);
    EXPECT_DOUBLE_EQ(polygonArea(square), 1.0);
    EXPECT_TRUE(hasPositiveOrientation(square));

    const QPolygon flat = poly({{0, 0}, {1, 0}, {2, 0}});
    // A ring without area does not count as positive, so asking for positive orientation reverses
    // it while asking for negative leaves it alone.
    EXPECT_EQ(orientedPositive(flat), reversedPolygon(flat));
    EXPECT_EQ(orientedNegative(flat), flat);
    EXPECT_EQ(orientedNegative(square), reversedPolygon(square));

    // The legs are 2000000000 long, so the doubled area is 4 * 10^18: far beyond 32 bits, but
    // within a signed 64-bit number.
    const QPolygon huge = poly({{-1000000000, -1000000000}, {1000000000, -1000000000}, {1000000000, 1000000000}});
    EXPECT_EQ(polygonDoubleArea(huge), 4000000000000000000LL);
}

TEST(PolygonFunctions, areaSignFlipsOnReversal)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        // Rings have 3 to 11 vertices. Odd rounds use small coordinates and even rounds go up to
        // 2^26.
        const QPolygon p = randomPolygon(rng, 3 + round % 9, round % 2 ? 1000 : 1 << 26);
        EXPECT_EQ(polygonDoubleArea(reversedPolygon(p)), -polygonDoubleArea(p));
        // A random ring can have zero area, and no order of its vertices makes that positive.
        EXPECT_TRUE(hasPositiveOrientation(orientedPositive(p)) || polygonDoubleArea(p) == 0);
        EXPECT_FALSE(hasPositiveOrientation(orientedNegative(p)));
        EXPECT_EQ(polygonDoubleArea(rotatedToTopLeft(p)), polygonDoubleArea(p));
    }
}

TEST(PolygonFunctions, rotatedToTopLeft)
{
    EXPECT_EQ(rotatedToTopLeft(poly({{5, 5}, {0, 0}, {3, 0}})), poly({{0, 0}, {3, 0}, {5, 5}}));
    // The corner (0,0) occurs at indices 1 and 3, and the first occurrence becomes the start.
    // Starting at the second would give (0,0), (5,5), (0,0), (3,0).
    EXPECT_EQ(rotatedToTopLeft(poly({{5, 5}, {0, 0}, {3, 0}, {0, 0}})), poly({{0, 0}, {3, 0}, {0, 0}, {5, 5}}));
    EXPECT_EQ(rotatedToTopLeft(poly({{5, 5}})), poly({{5, 5}}));
    EXPECT_EQ(rotatedToTopLeft(QPolygon()), QPolygon());
}

TEST(PolygonFunctions, rotatedPolygonAngles)
{
    const QPolygon p = poly({{0, 0}, {3, 1}});
    const QSize frame(10, 20);
    // The frame is the size before the turn. For 90 degrees (x,y) becomes (height - y, x), so
    // (0,0) lands on (20,0).
    EXPECT_EQ(rotatedPolygon(poly({{0, 0}}), 90, frame), poly({{20, 0}}));
    EXPECT_EQ(rotatedPolygon(p, 180, frame), poly({{10, 20}, {7, 19}}));
    EXPECT_EQ(rotatedPolygon(p, 270, frame), poly({{0, 10}, {1, 7}}));
    EXPECT_EQ(rotatedPolygon(p, -90, frame), rotatedPolygon(p, 270, frame));
    EXPECT_EQ(rotatedPolygon(p, 450, frame), rotatedPolygon(p, 90, frame));
    EXPECT_EQ(rotatedPolygon(p, 0, frame), p);
    // An angle that is not accepted gives an empty polygon, not the unchanged input. -450 is among
    // them although -90 and 450 work.
    EXPECT_TRUE(rotatedPolygon(p, 45, frame).isEmpty());
    EXPECT_TRUE(rotatedPolygon(p, -450, frame).isEmpty());
}

TEST(PolygonFunctions, fourQuarterTurnsAreTheIdentity)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> side(0, 5000);
    for (int round = 0; round < 200; ++round) {
        const QPolygon p = randomPolygon(rng, 1 + round % 7, 5000);
        const QSize frame(side(rng), side(rng));
        QPolygon turned = p;
        QSize current = frame;
        for (int turn = 0; turn < 4; ++turn) {
            // Each turn swaps the sides of the frame, so the next one needs the transposed size.
            // Without the transpose the ring would come back shifted whenever width and height
            // differ.
            turned = rotatedPolygon(turned, 90, current);
            current.transpose();
            EXPECT_EQ(polygonDoubleArea(turned), polygonDoubleArea(p));
        }
        EXPECT_EQ(turned, p);
        EXPECT_EQ(rotatedPolygon(rotatedPolygon(p, 180, frame), 180, frame), p);
        EXPECT_EQ(rotatedPolygon(rotatedPolygon(p, 90, frame), 270, frame.transposed()), p);
    }
}

TEST(PolygonFunctions, scaledPolygonRoundsHalfUp)
{
    EXPECT_EQ(scaledPolygon(poly({{3, 5}}), 1024, 1024, 1048576), poly({{0, 0}}));
    // 512 * 1024 / 1048576 is exactly 0.5 and 1536 gives 1.5, so both coordinates are ties and go
    // up to 1 and 2.
    EXPECT_EQ(scaledPolygon(poly({{512, 1536}}), 1024, 1024, 1048576), poly({{1, 2}}));
    EXPECT_EQ(scaledPolygon(poly({{1048576, 1048576}}), 4096, 2048, 1048576), poly({{4096, 2048}}));
    // -1.5 becomes -1, where rounding away from zero would give -2.
    EXPECT_EQ(scaledPolygon(poly({{-3, 7}}), 1, 1, 2), poly({{-1, 4}}));
}

TEST(PolygonFunctions, sideTests)
{
    const QLine line(0, 0, 1, 0);
    // With y downwards, a point below a line that runs to the right is on its right side.
    EXPECT_TRUE(isRightOrOnLine(line, QPoint(0, 1)));
    EXPECT_FALSE(isLeftOrOnLine(line, QPoint(0, 1)));
    EXPECT_TRUE(isLeftOrOnLine(line, QPoint(0, -1)));
    EXPECT_FALSE(isRightOrOnLine(line, QPoint(0, -1)));
    // Points beyond the ends count as well: the tests are about the infinite line, not the
    // segment.
    for (const QPoint& p : {QPoint(0, 0), QPoint(5, 0), QPoint(-7, 0)}) {
        EXPECT_TRUE(isLeftOrOnLine(line, p));
        EXPECT_TRUE(isRightOrOnLine(line, p));
    }
    // Differences beyond 32 bits stay exact.
    const QLine wide(-2000000000, 0, 2000000000, 1);
    // The line has risen to y = 1 at this x, so the point misses it by one unit. The cross product
    // is -4000000000, which does not fit 32 bits.
    EXPECT_TRUE(isLeftOrOnLine(wide, QPoint(2000000000, 0)));
    EXPECT_FALSE(isRightOrOnLine(wide, QPoint(2000000000, 0)));
}

TEST(PolygonFunctions, pointOnSegmentAgreesWithReference)
{
    EXPECT_TRUE(isPointOnSegment(QLine(3, 3, 3, 3), QPoint(3, 3)));
    EXPECT_FALSE(isPointOnSegment(QLine(3, 3, 3, 3), QPoint(3, 4)));
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> c(-4, 4);
    // On a grid this small, hits, collinear points and segments of length zero turn up often.
    for (int round = 0; round < 20000; ++round) {
        const Segment s{c(rng), c(rng), c(rng), c(rng)};
        const qint64 px = c(rng), py = c(rng);
        const bool expected = pointOnClosedSegment(px, py, s);
        EXPECT_EQ(isPointOnSegment(toLine(s, 1, 0), QPoint(int(px), int(py))), expected);
        // Coordinates reach 1600000005 and fit an int, but their differences reach 3200000000 and
        // do not.
        const qint64 k = 400000000;
        EXPECT_EQ(isPointOnSegment(toLine(s, k, 5), QPoint(int(px * k + 5), int(py * k - 5))), expected);
    }
}

TEST(PolygonFunctions, segmentsIntersectCases)
{
    const QLine base(0, 0, 10, 0);
    struct Case
    {
        QLine other;
        bool inclusive;
        bool exclusive;
    };
    // Only the proper crossing passes the exclusive test. Contact at an end, overlap along a line
    // and a single point all need the inclusive one.
    const Case cases[] = {
        {QLine(10, 0, 10, 5), true, false},   // touching ends
        {QLine(5, 0, 5, 5), true, false},     // T-junction
        {QLine(5, -5, 5, 5), true, true},     // proper crossing
        {QLine(5, 0, 15, 0), true, false},    // collinear overlap
        {QLine(0, 1, 10, 1), false, false},   // parallel on another line
        {QLine(11, 0, 20, 0), false, false},  // collinear apart
        {QLine(3, 0, 3, 0), true, false},     // degenerate point on it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segmentsIntersect(base, c.other, true), c.inclusive) << c.other.x1() << "," << c.other.y1();
        EXPECT_EQ(segmentsIntersect(base, c.other, false), c.exclusive) << c.other.x1() << "," << c.other.y1();
    }
}

TEST(PolygonFunctions, segmentIntersectionAgreesWithExactRationalReference)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> c(-4, 4);
    for (int round = 0; round < 30000; ++round) {
        const Segment a{c(rng), c(rng), c(rng), c(rng)};
        const Segment b{c(rng), c(rng), c(rng), c(rng)};
        for (bool inclusive : {true, false}) {
            const bool expected = referenceIntersect(a, b, inclusive);
            ASSERT_EQ(segmentsIntersect(toLine(a, 1, 0), toLine(b, 1, 0), inclusive), expected);
            // The same configuration blown up to nearly the full int range.
            const qint64 k = 500000000;
            // Differences reach 4000000000 here and a product of two of them 1.6 * 10^19, more
            // than a signed 64-bit number holds. ASSERT ends the test at the first mismatch
            // instead of reporting thousands.
            ASSERT_EQ(segmentsIntersect(toLine(a, k, 3), toLine(b, k, 3), inclusive), expected);
        }
    }
}

TEST(PolygonFunctions, selfIntersection)
{
    EXPECT_TRUE(polygonSelfIntersects(poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}})));
    EXPECT_FALSE(polygonSelfIntersects(poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
    // Opposite edges touching at a point only: no proper crossing.
    EXPECT_FALSE(polygonSelfIntersects(poly({{0, 0}, {10, 0}, {0, 0}, {0, 10}})));
    // A pentagon vertex touching a non-adjacent edge counts.
    EXPECT_TRUE(polygonSelfIntersects(poly({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}})));
    // Neighbouring edges share a vertex in every ring, and that contact must not count, or this
    // plain pentagon would be reported.
    EXPECT_FALSE(polygonSelfIntersects(poly({{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}})));
    EXPECT_FALSE(polygonSelfIntersects(poly({{0, 0}, {10, 0}, {5, 5}})));
}

TEST(PolygonFunctions, segmentHitsPolygon)
{
    const QPolygon square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(segmentHitsPolygon(QLine(0, 0, 5, 5), QPolygon(), true));
    EXPECT_TRUE(segmentHitsPolygon(QLine(0, 0, 10, 10), square, true));
    // The diagonal passes through two corners. Touching a vertex is a hit only when contact is
    // included.
    EXPECT_FALSE(segmentHitsPolygon(QLine(0, 0, 10, 10), square, false));
    EXPECT_TRUE(segmentHitsPolygon(QLine(5, 5, 15, 5), square, false));
    // The segment lies wholly inside the square and meets no edge, so the answer is about the
    // outline and not the area.
    EXPECT_FALSE(segmentHitsPolygon(QLine(2, 2, 8, 8), square, true));
}

TEST(PolygonFunctions, collinearOverlap)
{
    QLine span;
    EXPECT_TRUE(collinearOverlap(QLine(0, 0, 10, 0), QLine(5, 0, 15, 0), &span));
    // The span is the union of both segments, 0 to 15, not the shared part from 5 to 10.
    EXPECT_EQ(span, QLine(0, 0, 15, 0));
    EXPECT_FALSE(collinearOverlap(QLine(0, 0, 10, 0), QLine(0, 0, 15, 0)));
    EXPECT_TRUE(collinearOverlap(QLine(10, 0, 0, 0), QLine(10, 0, -5, 0)));
    EXPECT_TRUE(collinearOverlap(QLine(0, 0, 0, 10), QLine(0, 10, 0, 0)));
    // The y ranges overlap, but the lines are one unit apart.
    EXPECT_FALSE(collinearOverlap(QLine(0, 0, 0, 10), QLine(1, 2, 1, 5)));
    EXPECT_TRUE(collinearOverlap(QLine(0, 0, 10, 10), QLine(5, 5, 20, 20), &span));
    EXPECT_EQ(span, QLine(0, 0, 20, 20));
    EXPECT_FALSE(collinearOverlap(QLine(0, 0, 10, 10), QLine(5, 6, 20, 21)));
}

TEST(PolygonFunctions, overlappingCollinearEdges)
{
    EXPECT_EQ(overlappingCollinearEdges(poly({{0, 0}, {10, 0}, {5, 0}, {5, 5}})), QList<QLine>{QLine(0, 0, 10, 0)});
    EXPECT_TRUE(overlappingCollinearEdges(poly({{0, 0}, {10, 0}, {5, 5}})).isEmpty());
    EXPECT_TRUE(overlappingCollinearEdges(poly({{0, 0}, {10, 0}, {20, 0}})).isEmpty());
    // Equal spans are not merged, so the same line is listed twice.
    EXPECT_EQ(overlappingCollinearEdges(poly({{0, 0}, {20, 0}, {10, 0}})),
              (QList<QLine>{QLine(0, 0, 20, 0), QLine(0, 0, 20, 0)}));
}

TEST(PolygonFunctions, removeCollinearVertices)
{
    // The middle point (5,0) goes, and the result begins with the last vertex of the input.
    // Comparisons must allow for that shifted start.
    EXPECT_EQ(removeCollinearVertices(poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})),
              poly({{0, 10}, {0, 0}, {10, 0}, {10, 10}}));
    EXPECT_TRUE(removeCollinearVertices(poly({{0, 0}, {10, 0}, {5, 0}})).isEmpty());
    // The doubled vertex (10,0) stays: repeated points are not removed here.
    EXPECT_EQ(removeCollinearVertices(poly({{0, 0}, {10, 0}, {10, 0}, {10, 10}})),
              poly({{10, 10}, {0, 0}, {10, 0}, {10, 0}}));
    EXPECT_TRUE(removeCollinearVertices(poly({{0, 0}, {1, 1}})).isEmpty());

    std::mt19937 rng(9);
    for (int round = 0; round < 300; ++round) {
        const QPolygon p = randomPolygon(rng, 3 + round % 6, 3);
        const QPolygon reduced = removeCollinearVertices(p);
        // A ring that collapses comes back empty and has nothing to compare. Otherwise each
        // dropped vertex lay on the line through its neighbours and took no area with it.
        if (!reduced.isEmpty()) {
            EXPECT_EQ(polygonDoubleArea(reduced), polygonDoubleArea(p));
        }
    }
}

TEST(PolygonFunctions, fillerShapes)
{
    // The ends are moved by 2 along the axes, not at right angles to the line: (100,10) gives
    // (102,8) and (102,12).
    EXPECT_EQ(segmentBand(QLine(0, 0, 100, 10), 2), poly({{-2, 2}, {-2, -2}, {102, 8}, {102, 12}}));
    // The line runs upwards, yet the band must still come out with positive orientation.
    const QPolygon vertical = segmentBand(QLine(5, 10, 5, 0), 1);
    EXPECT_TRUE(hasPositiveOrientation(vertical));
    EXPECT_EQ(vertical.boundingRect(), QRect(QPoint(4, -1), QPoint(6, 11)));
    const QPolygon diagonal = segmentBand(QLine(0, 0, 10, 10), 2);
    EXPECT_TRUE(hasPositiveOrientation(diagonal));
    EXPECT_EQ(diagonal.boundingRect(), QRect(QPoint(-2, -2), QPoint(12, 12)));
    EXPECT_EQ(squareAroundPoint(QPoint(5, 5), 2), poly({{3, 3}, {7, 3}, {7, 7}, {3, 7}}));
    EXPECT_TRUE(hasPositiveOrientation(squareAroundPoint(QPoint(5, 5), 2)));
}

TEST(PolygonFunctions, debugText)
{
    const QPolygon p = poly({{1, 2}, {3, 4}});
    // Each point in the svg text is followed by a space, the last one too.
    EXPECT_EQ(polygonDebugText(p, "svg"),
              "  <polygon points=\"1,2 3,4 \" style=\"fill:lime;stroke:purple;stroke-width:1\" />");
    EXPECT_EQ(polygonDebugText(p, "c++"), "{ {1,2}, {3,4} }");
    EXPECT_EQ(polygonDebugText(p, "json"), "[ [1,2], [3,4] ]");
    // Format names are case-sensitive, and an unknown one gives an empty string.
    EXPECT_EQ(polygonDebugText(p, "SVG"), QString());
}

TEST(PolygonFunctions, vectorsAndSplitting)
{
    EXPECT_EQ(pointDot(QPoint(2, 3), QPoint(4, -5)), -7);
    // The sum of squares is 8 * 10^18, still below the signed 64-bit limit of about 9.22 * 10^18.
    EXPECT_EQ(squaredLength(QPoint(-2000000000, 2000000000)), 8000000000000000000LL);
    EXPECT_DOUBLE_EQ(squaredLength(QPointF(0.5, 1.5)), 2.5);
    EXPECT_TRUE(sameDirection(QPoint(2, 4), QPoint(1, 2)));
    EXPECT_FALSE(sameDirection(QPoint(2, 4), QPoint(-1, -2)));
    EXPECT_FALSE(sameDirection(QPoint(2, 4), QPoint(1, 3)));
    EXPECT_EQ(polygonFromPoints({QPoint(1, 1), QPoint(2, 2)}), poly({{1, 1}, {2, 2}}));

    const QPolygon square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Vertices 0 and 1 are neighbours, so there is no diagonal to cut along and the ring comes
    // back whole.
    EXPECT_EQ(splitPolygonAt(square, 0, 1), QList<QPolygon>{square});
    // The first index may be the larger one. Both pieces contain both ends of the cut and keep the
    // direction of the ring.
    EXPECT_EQ(splitPolygonAt(square, 2, 0),
              (QList<QPolygon>{poly({{0, 0}, {10, 10}, {0, 10}}), poly({{0, 0}, {10, 0}, {10, 10}})}));
    const QList<QPolygon> pieces = splitAtFreeDiagonal(square);
    // The size must be certain before pieces[0] and pieces[1] are read.
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(polygonDoubleArea(pieces[0]) + polygonDoubleArea(pieces[1]), polygonDoubleArea(square));
    EXPECT_EQ(splitAtFreeDiagonal(poly({{0, 0}, {10, 0}, {5, 5}})).size(), 1);
}

} // namespace
