#include "TriangleF.h"

#include <GLogStream.h>

#include <utility>

QPointF TriangleF::point(int i) const
{
    return i == 0 ? p0 : i == 1 ? p1 : p2;
}

QLineF TriangleF::edge(int i) const
{
    return QLineF(point(i), point((i + 1) % 3));
}

double TriangleF::doubleArea() const
{
    double sum = 0.0;
    sum += p0.x() * p1.y() - p1.x() * p0.y();
    sum += p1.x() * p2.y() - p2.x() * p1.y();
    sum += p2.x() * p0.y() - p0.x() * p2.y();
    return sum;
}

void TriangleF::makePositive()
{
    if (!(doubleArea() > 0))
        std::swap(p1, p2);
}

QPointF TriangleF::thirdPoint(const QPointF& a, const QPointF& b) const
{
    if (p0 != a && p0 != b)
        return p0;
    const QPointF other = p0 == a ? b : a;
    return p1 == other ? p2 : p1;
}

QPolygonF TriangleF::toPolygonF() const
{
    return QPolygonF({p0, p1, p2});
}

void TriangleF::rotate(int angle, const QSize& size)
{
    const int r = (angle + 360) % 360;
    const double w = size.width();
    const double h = size.height();
    for (QPointF* p : {&p0, &p1, &p2}) {
        const double x = p->x();
        const double y = p->y();
        if (r == 90)
            *p = QPointF(h - y, x);
        else if (r == 180)
            *p = QPointF(w - x, h - y);
        else if (r == 270)
            *p = QPointF(y, w - x);
    }
}

void TriangleF::translate(int dx, int dy)
{
    const QPointF d(dx, dy);
    p0 += d;
    p1 += d;
    p2 += d;
}

GLogStream operator<<(GLogStream stream, const TriangleF& t)
{
    if (stream.isNull())
        return stream;
    stream.nospace();
    stream.write(QStringLiteral("TriangleF("));
    stream << t.p0.x() << "," << t.p0.y() << ", " << t.p1.x() << "," << t.p1.y() << ", "
           << t.p2.x() << "," << t.p2.y() << ")";
    stream.space();
    stream.maybeSpace();
    return stream;
}
