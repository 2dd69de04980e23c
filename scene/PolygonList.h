#pragma once

#include "SceneNode.h"

#include <QList>
#include <QPolygon>
#include <QPolygonF>
#include <QSize>
#include <QString>

class Material;
class UVTransform;

// The polygons of one mesh that use one material, in one UV set. UV points are in image
// orientation: the file's (u, v) is the point (u, 1 - v). A polygon is addressed by its row.
class PolygonList : public SceneNode
{
public:
    explicit PolygonList(SceneNode* parent);

    virtual QList<QPolygonF> uvPolygons() const = 0;
    virtual Material* material() const = 0;
    virtual QString uvSetName() const = 0;
    virtual void applyUVTransform(int row, const UVTransform& transform) = 0;
    // True when UVs of this list leave the unit square; maxOverflow grows to the farthest reach.
    virtual bool uvOverflow(double& maxOverflow) const;

    // Rounds w*u and h*v half away from zero; points keep their order and count.
    QList<QPolygon> toPixelPolygons(const QSize& size) const;
};
