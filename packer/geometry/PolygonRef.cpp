#include "PolygonRef.h"

PolygonRef::PolygonRef(PolygonList* polygonList, const QList<int>& indices)
    : m_polygonList(polygonList)
    , m_indices(indices)
{
}
