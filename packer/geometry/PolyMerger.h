#pragma once

#include "PolyShape.h"

#include <QList>
#include <QPolygon>
#include <QSize>

// Merges the UV polygons of one texture group, on the integer polygon grid, into
// outline-with-holes shapes: the texture regions the mesh uses. Degenerate polygons
// (slivers thinner than a texel, points, spikes) get filler polygons of about one texel so
// that the union keeps them; pieces of the union that touch at a vertex are joined into
// one ring, and every hole goes to the innermost outline around it. Stateless.
class PolyMerger
{
public:
    // Which rings take part in one pass of joinAtSharedVertices.
    enum class JoinMode { Outlines = 0, Holes = 1, All = 2 };

    // polygons: positive rings in grid units; textureSize maps the grid to texels.
    // Every result has a positive outline, negative holes and the size (0, 0).
    static QList<PolyShape> merge(const QList<QPolygon>& polygons, const QSize& textureSize);

    // Grid units per texel of the smaller texture side; 1 for an invalid size.
    static int texelSpan(const QSize& textureSize);
    // The extra rings that give degenerate polygons an area in the union; all positive.
    static QList<QPolygon> fillerPolygons(const QList<QPolygon>& polygons, const QSize& textureSize);

    static QList<QPolygon> joinTouchingPolygons(const QList<QPolygon>& polygons);
    // Joins the taking-part rings that share a vertex into one ring passing that vertex
    // twice; a joined ring takes the place of the first ring it was joined to.
    static QList<QPolygon> joinAtSharedVertices(const QList<QPolygon>& polygons, JoinMode mode);
    // a up to point, then b from point round to it again, then the rest of a.
    static QPolygon joinAtVertex(const QPolygon& a, const QPolygon& b, const QPoint& point);

    // Positive rings become shapes, negative rings holes; rings of zero area are dropped.
    static void splitOutlinesAndHoles(const QList<QPolygon>& polygons, QList<PolyShape>& shapes,
                                      QList<QPolygon>& holes);
    // Every hole to the innermost shape whose outline contains a point of it; a hole that no
    // outline contains is logged and becomes a filled shape of its own.
    static void assignHoles(QList<PolyShape>& shapes, const QList<QPolygon>& holes);
};

// The bounding rects meet and some point of points, in order, lies inside container (odd-even).
bool containsAnyPoint(const QPolygon& container, const QPolygon& points);
// A band of half-width a around every run where the ring doubles back over itself.
QList<QPolygon> collinearOverlapBands(const QPolygon& polygon, int a);
