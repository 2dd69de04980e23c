#pragma once

#include "PropertyValueEquality.h"

#include <QPointF>
#include <QRectF>

class QDataStream;

// A circle; the default is the unit circle about the origin.
class GCircle
{
public:
    GCircle() = default;
    GCircle(const QPointF& center, double radius) : m_center(center), m_radius(radius) {}
    // Centred in the rectangle, with half its width as radius.
    explicit GCircle(const QRectF& rect) : m_center(rect.center()), m_radius(rect.width() / 2) {}

    QPointF center() const { return m_center; }
    double radius() const { return m_radius; }
    QRectF boundingRect() const;
    // Points on the circle are outside.
    bool contains(const QPointF& point) const;

    // The radius exactly, the centre by the fuzzy rule of points.
    friend bool operator==(const GCircle& a, const GCircle& b)
    {
        return a.m_radius == b.m_radius && propertyValuesEqual(a.m_center, b.m_center);
    }
    friend bool operator!=(const GCircle& a, const GCircle& b) { return !(a == b); }

private:
    QPointF m_center;
    double m_radius = 1.0;
};

QDataStream& operator<<(QDataStream& stream, const GCircle& circle);
QDataStream& operator>>(QDataStream& stream, GCircle& circle);
