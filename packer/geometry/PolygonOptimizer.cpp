/*
 * Reduces a ring's points in stages on one OptimizablePolygon that each stage changes in place.
 * optimize records the orientation, optionally runs the pixel stage, then repeats vertex removal
 * and corner rebuilding, first separately and then together, because each can open new chances for
 * the other. Orientation is checked after each repeated phase, before the final steps that drop
 * tiny holes and replace a ring filling its box by a rectangle. The stages rely on covered area
 * lying to the right of the direction of travel, for outlines and holes alike.
 */
#include "PolygonOptimizer.h"

#include "OptimizablePolygon.h"
#include "PolygonFunctions.h"
#include "TracerError.h"
#include "Triangle.h"
#include "TriangleHitTest.h"

#include <QLineF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Repeats a stage until a pass leaves the point count unchanged.
template <typename Stage>
void untilStable(OptimizablePolygon& ring, Stage stage)
{
    // The count is a sufficient signal because the repeated stages never add points, and each
    // change they make costs one. That also guarantees an end.
    int before;
    do {
        before = ring.count();
        stage();
    } while (ring.count() != before);
}

void checkOrientation(const OptimizablePolygon& ring, bool positive, const char* message)
{
    // A ring without area, such as one a stage has cleared, has no orientation to lose.
    if (polygonArea(ring.polygon()) != 0 && ring.hasPositiveOrientation() != positive)
        throw TracerError(QString::fromLatin1(message));
}

bool axisParallel(const QPoint& a, const QPoint& b)
{
    return a.x() == b.x() || a.y() == b.y();
}

int roundedCoordinate(double v)
{
    // Lines that are almost parallel can meet far outside the int range, where a direct cast would
    // be undefined.
    const double r = std::round(v);
    return int(std::clamp(r, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

PolygonOptimizer::~PolygonOptimizer() = default;

QPolygon PolygonOptimizer::optimize(const QPolygon& polygon, const QSize& size, int tolerance,
                                    bool pixelStageOn)
{
    OptimizablePolygon ring(polygon);
    const bool positive = ring.hasPositiveOrientation();

    if (pixelStageOn)
        pixelStage(ring);
    untilStable(ring, [&] { removeInnerVertices(ring, tolerance); });
    checkOrientation(ring, positive, "Polygon orientation changed while removing inner vertices");
    untilStable(ring, [&] { simplifyConvexSegments(ring, size, tolerance); });
    checkOrientation(ring, positive, "Polygon orientation changed while simplifying convex segments");
    untilStable(ring, [&] {
        removeInnerVertices(ring, tolerance);
        simplifyConvexSegments(ring, size, tolerance);
    });
    checkOrientation(ring, positive, "Polygon orientation changed in final optimization loop");

    // A hole is filled when its area is below tolerance times its point count plus two: with
    // tolerance 10 and four points, below 60 square pixels. Small outlines are kept.
    const qint64 doubleArea = polygonDoubleArea(ring.polygon());
    if (doubleArea == 0
        || (doubleArea < 0 && -doubleArea < 2 * qint64(tolerance) * (ring.count() + 2)))
        ring.clear();

    // QRect counts both border coordinates, so width - 1 is the real extent: x from 0 to 10 gives
    // width 11. The bounds come from the input ring. Holes cannot pass the test because their area
    // is negative.
    const QRect bounds = polygon.boundingRect();
    if (ring.count() >= 4
        && polygonDoubleArea(ring.polygon())
               >= 2 * (qint64(bounds.width()) - 1) * (qint64(bounds.height()) - 1))
        return QPolygon({bounds.topLeft(), bounds.topRight(), bounds.bottomRight(),
                         bounds.bottomLeft()});
    return ring.polygon();
}

void PolygonOptimizer::pixelStage(OptimizablePolygon& ring)
{
    if (ring.count() < 4)
        return;
    for (int i = 0; i < ring.count(); ++i) {
        const QPoint a = ring.at(i);
        const QPoint b = ring.at(i + 1);
        const QPoint c = ring.at(i + 2);
        // A vertex on the right of the line from a to c is an inner corner, so cutting it adds
        // cover. The points (0,5), (3,5), (3,4) lose the middle one and gain 1.5 square pixels.
        if (axisParallel(a, b) && axisParallel(b, c)
            && (std::abs(qint64(a.x()) - c.x()) <= 1 || std::abs(qint64(a.y()) - c.y()) <= 1)
            && isRightOrOnLine(QLine(a, c), b))
            ring.removeAt(i + 1);
    }
    // Cutting equal steps leaves short slanted edges in one direction, which merge here into a
    // single edge.
    ring.assign(removeCollinearVertices(ring.polygon()));
}

void PolygonOptimizer::removeInnerVertices(OptimizablePolygon& ring, int tolerance)
{
    if (ring.count() < 4)
        return;
    // Compared with doubled areas: at tolerance 10, d = 19 passes and 20 does not. A negative d
    // would give up cover, while 0 lets straight vertices go.
    const qint64 limit = 2 * qint64(tolerance);
    for (int i = 0; i < ring.count(); ++i) {
        const QPoint a = ring.at(i);
        const QPoint b = ring.at(i + 1);
        const QPoint c = ring.at(i + 2);
        const qint64 d = Triangle(a, c, b).doubleArea();
        if (d < 0 || d >= limit)
            continue;
        if (segmentHitsPolygon(QLine(a, c), ring.polygon(), false))
            continue;
        // The chord test skips edges that share an end with it, so the other vertices are checked
        // against the triangle separately.
        if (!TriangleHitTest(a, c, b).anyPointInside(ring.range(i + 3, i - 1), true))
            ring.removeAt(i + 1);
    }
    if (ring.count() < 3)
        ring.clear();
}

void PolygonOptimizer::simplifyConvexSegments(OptimizablePolygon& ring, const QSize& size,
                                              int tolerance)
{
    if (ring.count() < 4)
        return;
    const qint64 limit = 2 * qint64(tolerance);
    const QRectF area(0, 0, size.width(), size.height());
    const int radius = std::max(size.width(), size.height());
    for (int i = 0; i < ring.count(); ++i) {
        const QPoint a = ring.at(i);
        const QPoint b = ring.at(i + 1);
        const QPoint c = ring.at(i + 2);
        const QPoint d = ring.at(i + 3);
        const QLine l1(a, b);
        const QLine l2(c, d);
        QPointF x;
        const QLineF::IntersectionType type = QLineF(l1).intersects(QLineF(l2), &x);
        if (type == QLineF::NoIntersection || !area.contains(x))
            continue;
        const QPoint q = cornerPoint(x, l1, l2, radius);
        if (q.x() < 0 || q.y() < 0 || q.x() > size.width() || q.y() > size.height())
            continue;
        // The triangle is the area gained by moving the corner out to q. For a = (0,0), b = (8,0),
        // c = (10,2), d = (10,10), q is (10,0) and added is 4, or 2 square pixels. The dot
        // products below require q to lie ahead of a and before d.
        const qint64 added = polygonDoubleArea(QPolygon({c, b, q}));
        if (type != QLineF::UnboundedIntersection || added < 0 || added >= limit
            || pointDot(b - a, q - a) <= 0 || pointDot(d - c, q - d) >= 0)
            continue;
        // Runs from d round to a. Its closing edge from a to d is not part of the ring, but it
        // shares an end with both new edges and is skipped.
        const QPolygon rest = ring.range(i + 3, i);
        if (TriangleHitTest(c, b, q).anyPointInside(rest, true)
            || segmentHitsPolygon(QLine(a, q), rest, false)
            || segmentHitsPolygon(QLine(d, q), rest, false))
            continue;
        // Overwriting b comes first, since removing c could shift the index of b when c sits at
        // the start of the ring.
        ring.setAt(i + 1, q);
        ring.removeAt(i + 2);
    }
    if (ring.count() < 3)
        ring.clear();
}

QPoint PolygonOptimizer::cornerPoint(QPointF x, const QLine& l1, const QLine& l2, int radius)
{
    const int x0 = roundedCoordinate(x.x());
    const int y0 = roundedCoordinate(x.y());
    auto qualifies = [&](qint64 px, qint64 py, QPoint& result) {
        if (px < std::numeric_limits<int>::min() || px > std::numeric_limits<int>::max()
            || py < std::numeric_limits<int>::min() || py > std::numeric_limits<int>::max())
            return false;
        const QPoint p{int(px), int(py)};
        if (!isLeftOrOnLine(l1, p) || !isLeftOrOnLine(l2, p))
            return false;
        result = p;
        return true;
    };
    QPoint result;
    // Ring 0 is the rounded point itself. Within a ring the first match wins, not the nearest:
    // around (4,8), ring 1 starts with (3,7), then (3,9).
    for (int r = 0; r < radius; ++r) {
        for (int j = -r; j <= r; ++j) {
            if (qualifies(qint64(x0) + j, qint64(y0) - r, result)
                || qualifies(qint64(x0) + j, qint64(y0) + r, result))
                return result;
        }
        for (int k = -r; k <= r; ++k) {
            if (qualifies(qint64(x0) - r, qint64(y0) + k, result)
                || qualifies(qint64(x0) + r, qint64(y0) + k, result))
                return result;
        }
    }
    return QPoint(x0, y0);
}

void PolygonOptimizer::shortcutStage(OptimizablePolygon& ring, int tolerance)
{
    if (ring.count() < 4)
        return;
    const bool positive = ring.hasPositiveOrientation();
    for (int i = 0; i < ring.count(); ++i) {
        // The upper bound leaves at least four points on the side that is kept.
        for (int j = i + 2; j < ring.count() - 2 + i; ++j) {
            const QPolygon cut = ring.range(i, j);
            const qint64 d = polygonDoubleArea(cut);
            if ((d > 0) == positive)
                continue;
            if (segmentHitsPolygon(QLine(ring.at(i), ring.at(j)), ring.polygon(), false))
                continue;
            // The allowance grows with each vertex dropped: a cut of five points loses three, so
            // at tolerance 10 its doubled area may reach 60.
            if (std::abs(d) > 2 * qint64(tolerance) * (cut.size() - 2))
                continue;
            // The ring now starts at the old j, so i and j continue over renumbered points. The
            // recorded orientation still holds, because the removed piece did not wind the ring's
            // way.
            ring.assign(ring.range(j, i));
        }
    }
    if (ring.count() < 3)
        ring.clear();
}
