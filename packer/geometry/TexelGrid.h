#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QSize>

// Texels of a texture over the polygon grid (gridSize units per UV unit), for the conservative
// coverage of a shape: every texel that the shape touches counts as covered, so that a texel a
// shape covers only in part is copied even when an anti-aliased fill rounds its share to
// nothing. Computed exactly from the grid coordinates. A coordinate within one grid unit of a
// texel border lies on it: UVs on texel borders (0.1 of 100 texels) reach the grid rounded by
// up to half a unit, and such a hairline must not make a shape one texel larger.
class TexelGrid
{
public:
    TexelGrid(QSize textureSize, int gridSize);

    // The point in texels, exact as a double.
    QPointF toTexels(QPoint gridPoint) const;
    // The texels the ring touches, grown by one texel to the left and top.
    QRect touchedWithMarginBefore(const QPolygon& gridRing) const;
    // Gives every texel whose inside one of the ring's edges passes through at least alpha 1 in
    // the Alpha8 mask, whose top-left corner lies at the texel origin; texels outside the mask
    // are left out. An edge along a texel border touches neither texel.
    void markTouchedByEdges(QImage& mask, const QPolygon& gridRing, QPoint origin) const;

private:
    // A coordinate in texels times gridSize, moved onto a texel border within one grid unit.
    qint64 snapped(int gridCoordinate, int side) const;

    QSize m_textureSize;
    qint64 m_gridSize;
};
