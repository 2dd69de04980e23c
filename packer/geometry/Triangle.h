#pragma once

#include <QLine>
#include <QPoint>
#include <QPolygon>
#include <QSize>

class GLogStream;

// Three integer corners. The doubled area has the sign of polygonDoubleArea.
class Triangle
{
public:
    Triangle() = default;
    Triangle(const QPoint& p0, const QPoint& p1, const QPoint& p2) : p0(p0), p1(p1), p2(p2) {}
    Triangle(const Triangle& other) = default;
    Triangle& operator=(const Triangle& other) = default;

    // i in 0..2.
    QPoint point(int i) const;
    // From corner i to corner (i + 1) mod 3; i in 0..2.
    QLine edge(int i) const;

    qint64 doubleArea() const;
    double area() const;
    bool isPositive() const { return doubleArea() > 0; }
    // Swaps p1 and p2 unless the doubled area is positive.
    void makePositive();
    // The corner that is neither a nor b.
    QPoint thirdPoint(const QPoint& a, const QPoint& b) const;
    QPolygon toPolygon() const;
    // Quarter turns inside a frame of the unrotated size; other angles change nothing.
    void rotate(int angle, const QSize& size);
    void translate(int dx, int dy);

    bool operator==(const Triangle& other) const
    {
        return p0 == other.p0 && p1 == other.p1 && p2 == other.p2;
    }

    QPoint p0, p1, p2;
};

GLogStream operator<<(GLogStream stream, const Triangle& triangle);
