/*
 * Holds a placement and applies it to points in the order turn, scale, offset.
 */
#include "UVTransform.h"

UVTransform::UVTransform(double offsetU, double offsetV, double scaleU, double scaleV, int rotation, QPoint position)
    : m_offsetU(offsetU)
    , m_offsetV(offsetV)
    , m_scaleU(scaleU)
    , m_scaleV(scaleV)
    , m_rotation(rotation)
    , m_position(position)
{
}

QPointF UVTransform::map(const QPointF& point) const
{
    const double x = point.x();
    const double y = point.y();
    double a = 0;
    double b = 0;
    // Brings negative and large angles into 0..359, so -90 becomes 270 and 450 becomes 90.
    switch ((m_rotation % 360 + 360) % 360) {
    case 0: a = x; b = y; break;
    case 90: a = -y; b = x; break;
    case 180: a = -x; b = -y; break;
    case 270: a = y; b = -x; break;
    default: break;
    }
    // With rotation 90, scale 0.5 and offset (0.5, 0), the point (0.2, 0.4) turns into (-0.4, 0.2)
    // and lands on (0.3, 0.1).
    return QPointF(m_offsetU + m_scaleU * a, m_offsetV + m_scaleV * b);
}
