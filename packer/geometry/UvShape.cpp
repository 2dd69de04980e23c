#include "UvShape.h"

UvShape::UvShape(const PolyShape& shape, const QList<PolygonRef>& polygons)
    : m_polygons(polygons)
    , m_shape(shape)
{
}
