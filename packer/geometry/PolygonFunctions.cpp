/*
 * Answers side, overlap and crossing questions about integer segments and closed rings, and
 * derives new rings by turning, scaling, splitting or dropping vertices. The functions keep no
 * state and return new values. The geometric tests avoid division and square roots: they compare
 * signs of cross products, or exact squares held in 128 bits. segmentsIntersect carries
 * segmentHitsPolygon, which in turn carries polygonSelfIntersects and splitAtFreeDiagonal, so a
 * change to how touching ends count reaches all of them.
 */
#include "PolygonFunctions.h"

#include <QStringList>

#include <algorithm>

namespace {

using Wide = __int128;

// Cross product of (b - a) and (p - a), exact for any int coordinates.
Wide cross(const QPoint& a, const QPoint& b, const QPoint& p)
{
    // Widening has to come before the subtraction: the difference of two ints can need 33 bits,
    // and the product of two such differences no longer fits 64.
    const qint64 dx = qint64(b.x()) - a.x();
    const qint64 dy = qint64(b.y()) - a.y();
    return Wide(dx) * (qint64(p.y()) - a.y()) - Wide(dy) * (qint64(p.x()) - a.x());
}

// Takes differences that are already widened. The sum can exceed 64 bits, which is why callers
// pass edge vectors here rather than to pointDot.
Wide wideDot(qint64 ax, qint64 ay, qint64 bx, qint64 by)
{
    return Wide(ax) * bx + Wide(ay) * by;
}

// x * x == y * z for values of up to 66 bits: the products need 256 bits, compared as (high, low) halves.
bool squareEqualsProduct(Wide x, Wide y, Wide z)
{
    using U = unsigned __int128;
    // The factors are cast to unsigned below, where a negative value would turn into a huge
    // positive one.
    if (y < 0 || z < 0)
        return false;
    // Schoolbook multiplication on 64-bit halves. middle adds three values below 2^64, so it
    // cannot overflow, and its upper half is the carry into high.
    const auto multiply = [](U a, U b, U& high, U& low) {
        const U mask = U(~quint64(0));
        const U a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
        const U p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const U middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
        low = (p00 & mask) | (middle << 64);
        high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    };
    const U magnitude = U(x < 0 ? -x : x);
    U squareHigh, squareLow, productHigh, productLow;
    multiply(magnitude, magnitude, squareHigh, squareLow);
    multiply(U(y), U(z), productHigh, productLow);
    return squareHigh == productHigh && squareLow == productLow;
}

// Ranges that merely touch do not overlap: 0..5 against 5..9 gives false, 0..5 against 3..9 gives
// true.
bool rangesOverlap(qint64 u1, qint64 u2, qint64 w1, qint64 w2)
{
    return (u1 < w1 && w1 < u2) || (u1 < w2 && w2 < u2) || (w1 < u1 && w2 > u2)
        || (w2 < u1 && w1 > u2) || (w1 == u1 && w2 == u2) || (w1 == u2 && w2 == u1);
}

} // namespace

bool qPointLess(const QPoint& a, const QPoint& b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

// Each edge adds one cross product, the last one through the wrap to point 0. The square (0,0),
// (2,0), (2,2), (0,2) sums to 0 + 4 + 4 + 0 = 8, twice its area of 4. Rings below three points
// count as zero area.
qint64 polygonDoubleArea(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    if (n < 3)
        return 0;
    // Partial sums may leave 64 bits even where the total fits.
    Wide sum = 0;
    for (int i = 0; i < n; ++i) {
        const QPoint& a = polygon[i];
        const QPoint& b = polygon[(i + 1) % n];
        sum += Wide(a.x()) * b.y() - Wide(a.y()) * b.x();
    }
    return qint64(sum);
}

double polygonArea(const QPolygon& polygon)
{
    return double(polygonDoubleArea(polygon)) * 0.5;
}

bool hasPositiveOrientation(const QPolygon& polygon)
{
    return polygonDoubleArea(polygon) > 0;
}

QPolygon orientedPositive(const QPolygon& polygon)
{
    return polygonDoubleArea(polygon) <= 0 ? reversedPolygon(polygon) : polygon;
}

QPolygon orientedNegative(const QPolygon& polygon)
{
    return polygonDoubleArea(polygon) > 0 ? reversedPolygon(polygon) : polygon;
}

// Flips the sign of the area and also moves the start: the former last point comes first.
QPolygon reversedPolygon(const QPolygon& polygon)
{
    QPolygon result;
    result.reserve(polygon.size());
    for (auto it = polygon.crbegin(); it != polygon.crend(); ++it)
        result.append(*it);
    return result;
}

QPolygon rotatedToTopLeft(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    int best = 0;
    // The strict comparisons keep the first of several equal points, so a ring that repeats its
    // top-left point still gets a definite start.
    for (int i = 1; i < n; ++i) {
        const QPoint& p = polygon[i];
        const QPoint& b = polygon[best];
        if (p.y() < b.y() || (p.y() == b.y() && p.x() < b.x()))
            best = i;
    }
    if (best == 0)
        return polygon;
    QPolygon result;
    result.reserve(n);
    result += polygon.mid(best);
    result += polygon.mid(0, best);
    return result;
}

QPolygon rotatedPolygon(const QPolygon& polygon, int angle, const QSize& frame)
{
    // Covers one negative turn: -90 becomes 270, but -450 stays at -90 and ends in the empty
    // result below.
    const int a = (angle + 360) % 360;
    const int w = frame.width();
    const int h = frame.height();
    if (a == 0)
        return polygon;
    if (a != 90 && a != 180 && a != 270)
        return QPolygon();
    QPolygon result;
    result.reserve(polygon.size());
    for (const QPoint& p : polygon) {
        if (a == 90)
            result.append(QPoint(h - p.y(), p.x()));
        else if (a == 180)
            result.append(QPoint(w - p.x(), h - p.y()));
        else
            result.append(QPoint(p.y(), w - p.x()));
    }
    return result;
}

QPolygon scaledPolygon(const QPolygon& polygon, int scaleX, int scaleY, int divisor)
{
    // Adding half rounds positive values to the nearest integer, while truncation treats negative
    // ones differently: with scale 1 and divisor 2, 5 becomes 3 and -5 becomes -2. The divisor
    // must not be zero.
    const qint64 half = divisor / 2;
    QPolygon result;
    result.reserve(polygon.size());
    for (const QPoint& p : polygon)
        result.append(QPoint(int((qint64(scaleX) * p.x() + half) / divisor),
                             int((qint64(scaleY) * p.y() + half) / divisor)));
    return result;
}

QString polygonDebugText(const QPolygon& polygon, const QString& format)
{
    if (format == QLatin1String("svg")) {
        QString text = QStringLiteral("  <polygon points=\"");
        for (const QPoint& p : polygon)
            text += QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y());
        text += QStringLiteral("\" style=\"fill:lime;stroke:purple;stroke-width:1\" />");
        return text;
    }
    if (format != QLatin1String("c++") && format != QLatin1String("json"))
        return QString();
    QStringList points;
    points.reserve(polygon.size());
    for (const QPoint& p : polygon)
        points.append(QStringLiteral("{%1,%2}").arg(p.x()).arg(p.y()));
    // Both formats share this text. Replacing the braces is enough for JSON because the
    // coordinates contain none: { {0,0}, {4,0} } becomes [ [0,0], [4,0] ].
    QString text = QStringLiteral("{ ") + points.join(QStringLiteral(", ")) + QStringLiteral(" }");
    if (format == QLatin1String("json"))
        text.replace(QLatin1Char('{'), QLatin1Char('[')).replace(QLatin1Char('}'), QLatin1Char(']'));
    return text;
}

qint64 pointDot(const QPoint& a, const QPoint& b)
{
    return qint64(a.x()) * b.x() + qint64(a.y()) * b.y();
}

qint64 squaredLength(const QPoint& v)
{
    return qint64(v.x()) * v.x() + qint64(v.y()) * v.y();
}

double squaredLength(const QPointF& v)
{
    return v.x() * v.x() + v.y() * v.y();
}

// The squared dot product equals the product of the squared lengths exactly when the vectors are
// parallel, and a positive dot rules out opposite ones. For (1,2) and (3,6) that is 15 * 15 = 5 *
// 45. A zero vector has no direction and gives false.
bool sameDirection(const QPoint& a, const QPoint& b)
{
    const Wide dot = wideDot(a.x(), a.y(), b.x(), b.y());
    return dot > 0 && squareEqualsProduct(dot, squaredLength(a), squaredLength(b));
}

// With y pointing down, a negative cross product is the left side on screen: for the line (0,0) to
// (10,0), the point (5,-3) above it gives -30.
bool isLeftOrOnLine(const QLine& line, const QPoint& p)
{
    return cross(line.p1(), line.p2(), p) <= 0;
}

bool isRightOrOnLine(const QLine& line, const QPoint& p)
{
    return cross(line.p1(), line.p2(), p) >= 0;
}

bool isPointOnSegment(const QLine& segment, const QPoint& p)
{
    const QPoint a = segment.p1();
    const QPoint b = segment.p2();
    if (p == a || p == b)
        return true;
    const qint64 vx = qint64(b.x()) - a.x(), vy = qint64(b.y()) - a.y();
    const qint64 wx = qint64(p.x()) - a.x(), wy = qint64(p.y()) - a.y();
    const Wide e = wideDot(vx, vy, vx, vy);
    const Wide g = wideDot(wx, wy, wx, wy);
    const Wide c = wideDot(vx, vy, wx, wy);
    // The point must be no farther from a than b is, lie ahead of a, and be parallel to the
    // segment. For (0,0) to (4,2) and the point (2,1), e = 20, g = 5 and c = 10, so 100 = 100.
    return g <= e && c >= 1 && squareEqualsProduct(c, e, g);
}

bool segmentsIntersect(const QLine& s1, const QLine& s2, bool inclusive)
{
    const qint64 x1 = s1.x1(), y1 = s1.y1(), x2 = s1.x2(), y2 = s1.y2();
    const qint64 x3 = s2.x1(), y3 = s2.y1(), x4 = s2.x2(), y4 = s2.y2();
    const qint64 dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const Wide d = Wide(dy2) * dx1 - Wide(dy1) * dx2;
    // Parallel or degenerate segments have no single crossing point, so the inclusive test falls
    // back to looking for an end of one on the other.
    if (d == 0) {
        if (!inclusive)
            return false;
        return isPointOnSegment(s1, s2.p1()) || isPointOnSegment(s1, s2.p2())
            || isPointOnSegment(s2, s1.p1()) || isPointOnSegment(s2, s1.p2());
    }
    const Wide l = d < 0 ? -d : d;
    // After the sign change, t / l is the crossing's position along s1 from its first end, and u /
    // l its position along s2 from its second end. Comparing with l instead of dividing keeps the
    // test exact. For (0,0)-(4,4) and (0,4)-(4,0), l is 32 and t and u are both 16, the midpoints.
    Wide t = Wide(dx2) * (y4 - y1) - Wide(x4 - x1) * dy2;
    Wide u = Wide(dy1) * (x4 - x1) - Wide(dx1) * (y4 - y1);
    if (d > 0) {
        t = -t;
        u = -u;
    }
    if (inclusive)
        return t >= 0 && t <= l && u >= 0 && u <= l;
    return t > 0 && t < l && u > 0 && u < l;
}

bool segmentHitsPolygon(const QLine& segment, const QPolygon& polygon, bool includeAdjacent)
{
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i) {
        const QLine edge(polygon[i], polygon[(i + 1) % n]);
        // Ends are matched by coordinates, not by index, so a ring's own edge or diagonal does not
        // hit its neighbours. Where a point occurs twice in the ring, the edges at both
        // occurrences are skipped.
        if (!includeAdjacent
            && (edge.p1() == segment.p1() || edge.p1() == segment.p2() || edge.p2() == segment.p1()
                || edge.p2() == segment.p2()))
            continue;
        if (segmentsIntersect(edge, segment, true))
            return true;
    }
    return false;
}

bool polygonSelfIntersects(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    if (n < 4)
        return false;
    if (n == 4)
        return segmentsIntersect(QLine(polygon[0], polygon[1]), QLine(polygon[2], polygon[3]), false)
            || segmentsIntersect(QLine(polygon[1], polygon[2]), QLine(polygon[3], polygon[0]), false);
    // The closing edge is not used as a query, but segmentHitsPolygon still tests it against every
    // other edge, so no pair is missed.
    for (int i = 0; i + 1 < n; ++i)
        if (segmentHitsPolygon(QLine(polygon[i], polygon[i + 1]), polygon, false))
            return true;
    return false;
}

bool collinearOverlap(const QLine& s1, const QLine& s2, QLine* span)
{
    const qint64 a = s1.x1(), b = s1.y1(), c = s1.x2(), d = s1.y2();
    const qint64 e = s2.x1(), f = s2.y1(), g = s2.x2(), h = s2.y2();
    bool overlap;
    if (a == c) {
        overlap = c == e && e == g && rangesOverlap(b, d, f, h);
    } else {
        // Overlap in x is not enough: the first product pair checks that the segments are
        // parallel, the second that s2 starts on the line of s1.
        overlap = rangesOverlap(a, c, e, g) && Wide(g - e) * (d - b) == Wide(h - f) * (c - a)
            && Wide(e - a) * (d - b) == Wide(f - b) * (c - a);
    }
    if (!overlap)
        return false;
    if (span) {
        QPoint ends[4] = {s1.p1(), s1.p2(), s2.p1(), s2.p2()};
        std::sort(std::begin(ends), std::end(ends), qPointLess);
        *span = QLine(ends[0], ends[3]);
    }
    return true;
}

QList<QLine> overlappingCollinearEdges(const QPolygon& polygon)
{
    QList<QLine> spans;
    const int n = int(polygon.size());
    for (int i = 0; i + 1 < n; ++i) {
        const QLine edge(polygon[i], polygon[i + 1]);
        for (int j = i + 1; j < n; ++j) {
            // Turning the second edge round lines its ends up with the first when the ring doubles
            // back. Neighbours that go straight on share just one end and give no span.
            const QLine reversedEdge(polygon[(j + 1) % n], polygon[j]);
            QLine span;
            if (collinearOverlap(edge, reversedEdge, &span))
                spans.append(span);
        }
    }
    return spans;
}

QPolygon removeCollinearVertices(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    if (n < 3)
        return QPolygon();
    QPolygon result;
    result.reserve(n);
    for (int k = 0; k < n; ++k) {
        // Neighbours come from the input ring, not from result, so in a straight run all inner
        // points drop in one pass. A repeated point makes one edge zero, the dot product is then
        // 0, and the point stays.
        const QPoint& previous = polygon[(n - 2 + k) % n];
        const QPoint& current = polygon[(n - 1 + k) % n];
        const QPoint& next = polygon[k];
        const qint64 e1x = qint64(current.x()) - previous.x(), e1y = qint64(current.y()) - previous.y();
        const qint64 e2x = qint64(next.x()) - current.x(), e2y = qint64(next.y()) - current.y();
        const Wide dot = wideDot(e1x, e1y, e2x, e2y);
        const bool straightOn
            = dot > 0 && squareEqualsProduct(dot, wideDot(e1x, e1y, e1x, e1y), wideDot(e2x, e2y, e2x, e2y));
        if (!straightOn)
            result.append(current);
    }
    if (result.size() < 3)
        return QPolygon();
    return result;
}

QPolygon segmentBand(const QLine& segment, int halfWidth)
{
    const bool firstIsLeft = segment.x1() <= segment.x2();
    const QPoint l = firstIsLeft ? segment.p1() : segment.p2();
    const QPoint r = firstIsLeft ? segment.p2() : segment.p1();
    const qint64 dx = qAbs(qint64(r.x()) - l.x());
    const qint64 dy = qAbs(qint64(r.y()) - l.y());
    // Steepness in percent, chosen by integer division: dx = 10 and dy = 30 give 300, a steep band
    // widened in x. Vertical segments get a large fixed value instead of a division by zero.
    // Between 50 and 200 the corners sit diagonally around the ends.
    const qint64 slope = dx == 0 ? 10000 : dy * 100 / dx;
    const int a = halfWidth;
    // Carries the vertical direction from left end to right end, so the band extends outward at
    // both ends whether the segment rises or falls.
    const int t = l.y() <= r.y() ? a : -a;
    QPolygon band;
    if (slope > 200)
        band << QPoint(l.x() - a, l.y() - t) << QPoint(l.x() + a, l.y() - t) << QPoint(r.x() + a, r.y() + t)
             << QPoint(r.x() - a, r.y() + t);
    else if (slope < 50)
        band << QPoint(l.x() - a, l.y() + t) << QPoint(l.x() - a, l.y() - t) << QPoint(r.x() + a, r.y() - t)
             << QPoint(r.x() + a, r.y() + t);
    else
        band << QPoint(l.x() - a, l.y()) << QPoint(l.x(), l.y() - t) << QPoint(r.x() + a, r.y())
             << QPoint(r.x(), r.y() + t);
    // The corner order above winds differently depending on the sign of t.
    return orientedPositive(band);
}

QPolygon squareAroundPoint(const QPoint& centre, int halfWidth)
{
    const int x = centre.x(), y = centre.y(), a = halfWidth;
    return QPolygon({QPoint(x - a, y - a), QPoint(x + a, y - a), QPoint(x + a, y + a), QPoint(x - a, y + a)});
}

QPolygon polygonFromPoints(const std::vector<QPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const QPoint& p : points)
        polygon.append(p);
    return polygon;
}

QList<QPolygon> splitPolygonAt(const QPolygon& polygon, int i, int j)
{
    const int lo = qMin(i, j);
    const int hi = qMax(i, j);
    if (hi - lo <= 1)
        return {polygon};
    // Both pieces keep the two ends of the diagonal. With six points and the diagonal 1 to 4,
    // pieceA is 0, 1, 4, 5 and pieceB is 1, 2, 3, 4.
    const QPolygon pieceA = polygon.mid(0, lo + 1) + polygon.mid(hi);
    const QPolygon pieceB = polygon.mid(lo, hi - lo + 1);
    if (pieceA.size() < 3 || pieceB.size() < 3)
        return {polygon};
    return {pieceA, pieceB};
}

QList<QPolygon> splitAtFreeDiagonal(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 2; j < n; ++j) {
            if (segmentHitsPolygon(QLine(polygon[i], polygon[j]), polygon, false))
                continue;
            const QList<QPolygon> pieces = splitPolygonAt(polygon, i, j);
            // A diagonal running outside a positive ring can be free of hits too, but it leaves
            // one piece that is not positive. The size test rejects the pair of first and last
            // point, which is an edge. Callers recognise failure by a list of one.
            if (pieces.size() == 2 && hasPositiveOrientation(pieces[0]) && hasPositiveOrientation(pieces[1]))
                return pieces;
        }
    }
    return {polygon};
}
