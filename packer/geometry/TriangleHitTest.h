#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>

// Exact point-in-triangle test, prepared once for many points. Points on the edges and the
// corners count as inside.
class TriangleHitTest
{
public:
    TriangleHitTest(const QPoint& a, const QPoint& b, const QPoint& c);

    bool contains(const QPoint& p) const;
    // Corners of the triangle among the polygon's points are skipped unless includeCorners.
    bool anyPointInside(const QPolygon& polygon, bool includeCorners) const;

private:
    QPoint a, b, c;
    QPoint e1, e2;
    __int128 s11, s12, s22;
    __int128 denominator;
    __int128 sign;
    QRect bounds;
};
