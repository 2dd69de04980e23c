#include "Triangle.h"

#include <GLogStream.h>

#include <utility>

QPoint Triangle::point(int i) const
{
    return i == 0 ? p0 : i == 1 ? p1 : p2;
}

QLine Triangle::edge(int i) const
{
    return QLine(point(i), point((i + 1) % 3));
}

qint64 Triangle::doubleArea() const
{
    return (qint64(p1.x()) - p0.x()) * (qint64(p2.y()) - p0.y())
           - (qint64(p1.y()) - p0.y()) * (qint64(p2.x()) - p0.x());
}

double Triangle::area() const
{
    return double(doubleArea()) * 0.5;
}

void Triangle::makePositive()
{
    if (doubleArea() <= 0)
        std::swap(p1, p2);
}

QPoint Triangle::thirdPoint(const QPoint& a, const QPoint& b) const
{
    if (p0 != a && p0 != b)
        return p0;
    const QPoint other = p0 == a ? b : a;
    return p1 == other ? p2 : p1;
}

QPolygon Triangle::toPolygon() const
{
    return QPolygon({p0, p1, p2});
}

void Triangle::rotate(int angle, const QSize& size)
{
    const int r = (angle + 360) % 360;
    const int w = size.width();
    const int h = size.height();
    for (QPoint* p : {&p0, &p1, &p2}) {
        const int x = p->x();
        const int y = p->y();
        if (r == 90)
            *p = QPoint(h - y, x);
        else if (r == 180)
            *p = QPoint(w - x, h - y);
        else if (r == 270)
            *p = QPoint(y, w - x);
    }
}

void Triangle::translate(int dx, int dy)
{
    const QPoint d(dx, dy);
    p0 += d;
    p1 += d;
    p2 += d;
}

GLogStream operator<<(GLogStream stream, const Triangle& t)
{
    if (stream.isNull())
        return stream;
    stream.nospace();
    stream.write(QStringLiteral("Triangle("));
    stream << t.p0.x() << "," << t.p0.y() << ", " << t.p1.x() << "," << t.p1.y() << ", "
           << t.p2.x() << "," << t.p2.y() << ")";
    stream.space();
    stream.maybeSpace();
    return stream;
}
