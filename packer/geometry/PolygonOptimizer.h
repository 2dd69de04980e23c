#pragma once

#include <QLine>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QSize>

class OptimizablePolygon;

// Lowers the vertex count of one closed ring without giving up covered area: an outline
// (positive) may only grow and a hole (negative) may only shrink. Each removal or move of
// the inner and convex stages adds less than the tolerance, in square pixels; the pixel stage
// cuts the inner corners of one-pixel staircase steps regardless of the tolerance.
class PolygonOptimizer
{
public:
    virtual ~PolygonOptimizer();

    // size bounds the points the convex stage may create. Empty when the ring vanished.
    // Throws TracerError when a stage flips the ring's orientation.
    virtual QPolygon optimize(const QPolygon& polygon, const QSize& size, int tolerance,
                              bool pixelStage);

    void pixelStage(OptimizablePolygon& ring);
    // Removes vertices whose triangle with their neighbours adds less than the tolerance.
    void removeInnerVertices(OptimizablePolygon& ring, int tolerance);
    // Replaces chamfers by the corner where the neighbouring edge lines meet.
    void simplifyConvexSegments(OptimizablePolygon& ring, const QSize& size, int tolerance);
    // The integer point next to x on the outer (left) side of both lines, searched in square
    // rings up to the radius; x rounded when none qualifies.
    QPoint cornerPoint(QPointF x, const QLine& l1, const QLine& l2, int radius);
    // Closes pockets whose mouth is a chord that meets no edge. Not part of optimize: on a
    // hole it removes positive pieces and so gives up coverage.
    void shortcutStage(OptimizablePolygon& ring, int tolerance);
};
