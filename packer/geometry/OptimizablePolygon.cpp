#include "OptimizablePolygon.h"

#include "PolygonFunctions.h"

OptimizablePolygon::OptimizablePolygon(const QPolygon& polygon)
{
    assign(polygon);
}

void OptimizablePolygon::assign(const QPolygon& polygon)
{
    points = polygon;
    points.detach();
    refresh();
}

OptimizablePolygon::~OptimizablePolygon() = default;

void OptimizablePolygon::setAt(int i, const QPoint& point)
{
    points[wrap(i)] = point;
    refresh();
}

void OptimizablePolygon::removeAt(int i)
{
    points.removeAt(wrap(i));
    refresh();
}

QPolygon OptimizablePolygon::range(int a, int b) const
{
    const int n = count();
    QPolygon result;
    if (n == 0)
        return result;
    while (b < a)
        b += n;
    result.reserve(b - a + 1);
    for (int i = a; i <= b; ++i)
        result.append(at(i));
    return result;
}

void OptimizablePolygon::clear()
{
    points.clear();
    refresh();
}

bool OptimizablePolygon::hasPositiveOrientation() const
{
    return ::hasPositiveOrientation(points);
}
