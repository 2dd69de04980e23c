#pragma once

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QSize>

class GLogStream;

// Three floating-point corners; comparisons are fuzzy as QPointF's equality has them.
class TriangleF
{
public:
    TriangleF() = default;
    TriangleF(const QPointF& p0, const QPointF& p1, const QPointF& p2) : p0(p0), p1(p1), p2(p2) {}
    TriangleF(const TriangleF& other) = default;
    TriangleF& operator=(const TriangleF& other) = default;

    // i in 0..2.
    QPointF point(int i) const;
    QLineF edge(int i) const;

    double doubleArea() const;
    double area() const { return doubleArea() * 0.5; }
    bool isPositive() const { return doubleArea() > 0; }
    void makePositive();
    QPointF thirdPoint(const QPointF& a, const QPointF& b) const;
    QPolygonF toPolygonF() const;
    void rotate(int angle, const QSize& size);
    void translate(int dx, int dy);

    bool operator==(const TriangleF& other) const
    {
        return p0 == other.p0 && p1 == other.p1 && p2 == other.p2;
    }

    QPointF p0, p1, p2;
};

GLogStream operator<<(GLogStream stream, const TriangleF& triangle);
