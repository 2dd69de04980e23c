/*
 * Computes the signed area of an open polygon and derives reversed, mirrored, rotated and closed
 * copies from it. The two orientation methods rest on the sign from signedArea, while the mirrors
 * and the rotation keep the centre of the bounding rectangle fixed.
 */
#include "GPolygonF.h"

#include <QLineF>

#include <algorithm>

GPolygonF::GPolygonF(const QRectF& rect)
{
    *this << rect.topLeft() << rect.topRight() << rect.bottomRight() << rect.bottomLeft();
}

float GPolygonF::signedArea() const
{
    if (size() < 3)
        return 0;
    float sum = 0;
    // Starting from the last point brings in the closing edge, which is not stored. For (0,0),
    // (2,0), (2,1), (0,1) the terms are 0, 0, 2 and 2, so the area is 2.
    QPointF previous = last();
    for (const QPointF& point : *this) {
        sum += float(previous.x() * point.y() - point.x() * previous.y());
        previous = point;
    }
    return sum / 2.0f;
}

GPolygonF GPolygonF::reversed() const
{
    GPolygonF result(*this);
    std::reverse(result.begin(), result.end());
    return result;
}

GPolygonF GPolygonF::withPositiveArea() const
{
    return hasPositiveArea() ? *this : reversed();
}

GPolygonF GPolygonF::withNegativeArea() const
{
    // A zero area counts as not positive, so a degenerate polygon comes back unchanged here but
    // reversed from withPositiveArea.
    return hasPositiveArea() ? reversed() : *this;
}

GPolygonF GPolygonF::mirroredHorizontally() const
{
    // Each x becomes twice the centre minus x: with the centre at 5, a point at 2 moves to 8.
    const float twiceCenter = 2.0f * float(boundingRect().center().x());
    GPolygonF result(*this);
    for (QPointF& point : result)
        point.setX(twiceCenter - point.x());
    return result;
}

GPolygonF GPolygonF::mirroredVertically() const
{
    const float twiceCenter = 2.0f * float(boundingRect().center().y());
    GPolygonF result(*this);
    for (QPointF& point : result)
        point.setY(twiceCenter - point.y());
    return result;
}

GPolygonF GPolygonF::rotated(float degrees) const
{
    const QPointF center = boundingRect().center();
    GPolygonF result(*this);
    for (QPointF& point : result) {
        QLineF line(center, point);
        // setAngle keeps p1 and the length, so p2 travels on a circle about the centre; positive
        // degrees turn counter-clockwise on a screen whose y axis points down.
        line.setAngle(float(line.angle()) + degrees);
        point = line.p2();
    }
    return result;
}

GPolygonF GPolygonF::closed() const
{
    GPolygonF result(*this);
    if (!isEmpty())
        result.append(first());
    return result;
}
