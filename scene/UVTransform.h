#pragma once

#include <QPoint>
#include <QPointF>

// How the UV coordinates of one packed shape move from its own texture into its sheet:
// a point (u, v) in image orientation is turned by a quarter-turn rotation, then scaled and
// offset. Offsets are sheet UV units, position is the same offset in sheet pixels.
class UVTransform
{
public:
    UVTransform() = default;
    UVTransform(double offsetU, double offsetV, double scaleU, double scaleV, int rotation, QPoint position);

    double offsetU() const { return m_offsetU; }
    double offsetV() const { return m_offsetV; }
    double scaleU() const { return m_scaleU; }
    double scaleV() const { return m_scaleV; }
    int rotation() const { return m_rotation; }
    QPoint position() const { return m_position; }

    // 90 degrees turns (x, y) into (-y, x), 180 into (-x, -y), 270 into (y, -x); a rotation that
    // is no quarter turn collapses every point onto the offset.
    QPointF map(const QPointF& point) const;

private:
    double m_offsetU = 0;
    double m_offsetV = 0;
    double m_scaleU = 1.0;
    double m_scaleV = 1.0;
    int m_rotation = 0;
    QPoint m_position;
};
