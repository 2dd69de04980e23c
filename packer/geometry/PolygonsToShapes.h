#pragma once

#include "PolyShape.h"
#include "RectIndex.h"
#include "UvShape.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QSet>
#include <QSize>

class PolygonList;

// Turns the UV polygons of one texture group into its UvShapes: the merged shapes on the
// polygon grid, each with the polygons it covers, plus a placeholder for every polygon no
// merged shape covers. Every polygon is referenced exactly once: the first merged shape
// (in merge order) that contains it takes it. A polygon that went into a merged shape lies
// wholly inside its outline, so containment asks that of every vertex: a polygon of one
// shape that merely touches another is not given to the other. A hole excludes only the
// polygons wholly inside it: the offset of an acute hole corner may reach past a vertex on
// it. One object serves one conversion at a time.
class PolygonsToShapes
{
public:
    // Grid units per UV unit on both axes.
    static constexpr int gridSize = 1048576;
    // UVs beyond this magnitude (or not finite) never go onto the grid: their polygons get
    // an empty placeholder. The grid coordinates then stay within 2^30.
    static constexpr double maxUvCoordinate = 1024.0;

    QList<UvShape> convert(const QList<PolygonList*>& lists, const QSize& textureSize);

    // Per list, its polygons on the grid, made positive; a polygon without points, or with
    // a UV beyond maxUvCoordinate or not finite, is an empty polygon in its place.
    static QList<QList<QPolygon>> collectPolygons(const QList<PolygonList*>& lists);
    // The grid polygon of one UV polygon; empty when a point cannot go onto the grid.
    static QPolygon gridPolygon(const QPolygonF& uvPolygon);
    // Logs every inconsistency of a conversion result and returns false if there was any:
    // polygons referenced twice or never, shapes without polygons, polygons outside their shape.
    static bool checkMergeResult(const QList<PolygonList*>& lists, const QList<UvShape>& shapes);

private:
    void computeBounds(const QList<QPolygon>& polygons);
    QList<PolygonRef> findPolygonRefs(const PolyShape& shape, const QList<QList<QPolygon>>& perListPolygons,
                                      const QList<PolygonList*>& lists);
    QList<UvShape> addPlaceholders(const QList<QList<QPolygon>>& perListPolygons,
                                   const QList<PolygonList*>& lists) const;

    QList<QRect> m_listBounds;
    QList<QList<QRect>> m_polygonBounds;
    QList<RectIndex> m_polygonIndex;
    QSet<QPair<PolygonList*, int>> m_assigned;
};

// Shapes without an outline first, then by the first outline point, x before y.
bool uvShapeLess(const UvShape& a, const UvShape& b);
// No point of polygon lies outside the ring and some point lies inside. False when every
// point is on the ring, for an empty polygon and for a ring of fewer than 3 points.
bool ringContainsPolygon(const QPolygon& ring, const QPolygon& polygon);
// Contained by the outline and by no hole.
bool shapeContainsPolygon(const PolyShape& shape, const QPolygon& polygon);
// 0 inside, 1 on the boundary, 2 outside.
int ringPointLocation(const QPolygon& ring, const QPoint& point);
