#include "TriangleHitTest.h"

#include <algorithm>

namespace {

__int128 dot(const QPoint& u, const QPoint& v)
{
    return __int128(u.x()) * v.x() + __int128(u.y()) * v.y();
}

} // namespace

TriangleHitTest::TriangleHitTest(const QPoint& a, const QPoint& b, const QPoint& c)
    : a(a), b(b), c(c), e1(c - a), e2(b - a)
{
    s11 = dot(e1, e1);
    s12 = dot(e1, e2);
    s22 = dot(e2, e2);
    const __int128 d = s11 * s22 - s12 * s12;
    sign = d < 0 ? -1 : 1;
    denominator = d < 0 ? -d : d;
    bounds = QRect(QPoint(std::min({a.x(), b.x(), c.x()}), std::min({a.y(), b.y(), c.y()})),
                   QPoint(std::max({a.x(), b.x(), c.x()}), std::max({a.y(), b.y(), c.y()})));
}

bool TriangleHitTest::contains(const QPoint& p) const
{
    const QPoint e3 = p - a;
    const __int128 t1 = dot(e1, e3);
    const __int128 t2 = dot(e2, e3);
    const __int128 u = sign * (s22 * t1 - s12 * t2);
    const __int128 w = sign * (s11 * t2 - s12 * t1);
    return u >= 0 && w >= 0 && u + w <= denominator;
}

bool TriangleHitTest::anyPointInside(const QPolygon& polygon, bool includeCorners) const
{
    for (const QPoint& p : polygon) {
        if (!includeCorners && (p == a || p == b || p == c))
            continue;
        if (bounds.contains(p) && contains(p))
            return true;
    }
    return false;
}
