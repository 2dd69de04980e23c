#pragma once

#include <QList>
#include <QPolygon>

// Outlines of the patches formed by polygons that share whole edges (a mesh's faces, all
// oriented alike). An edge run one way by one polygon and the other way by a neighbour is
// interior and cancels; the edges left are chained into loops. Purely combinatorial, so
// exact. Each loop starts at its smallest vertex (qPointLess) and keeps its edges'
// direction and every vertex; where several edges leave a point, the one with the greatest
// end point is followed first. Loops of fewer than 3 points are dropped.
QList<QPolygon> mergeAlongSharedEdges(const QList<QPolygon>& polygons);
