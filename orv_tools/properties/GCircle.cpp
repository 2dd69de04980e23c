/*
 * Derives a circle's bounding box and point test from centre and radius, and streams those two
 * values.
 */
#include "GCircle.h"

#include <QDataStream>

QRectF GCircle::boundingRect() const
{
    return QRectF(m_center.x() - m_radius, m_center.y() - m_radius, 2 * m_radius, 2 * m_radius);
}

bool GCircle::contains(const QPointF& point) const
{
    const double dx = point.x() - m_center.x();
    const double dy = point.y() - m_center.y();
    // Points on the rim are outside: with radius 5 and offsets 3 and 4, 25 > 25 is false.
    return m_radius * m_radius > dx * dx + dy * dy;
}

QDataStream& operator<<(QDataStream& stream, const GCircle& circle)
{
    return stream << circle.center() << circle.radius();
}

QDataStream& operator>>(QDataStream& stream, GCircle& circle)
{
    QPointF center;
    double radius = 0;
    // Reads in the order in which the values are written.
    stream >> center >> radius;
    circle = GCircle(center, radius);
    return stream;
}
