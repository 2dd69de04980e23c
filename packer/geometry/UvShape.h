#pragma once

#include "PolyShape.h"
#include "PolygonRef.h"

#include <QList>

// A shape in grid units with the UV polygons it covers: the unit a texture group hands to packing.
class UvShape
{
public:
    UvShape() = default;
    UvShape(const PolyShape& shape, const QList<PolygonRef>& polygons);

    QList<PolygonRef> polygons() const { return m_polygons; }
    PolyShape shape() const { return m_shape; }

private:
    QList<PolygonRef> m_polygons;
    PolyShape m_shape;
};
