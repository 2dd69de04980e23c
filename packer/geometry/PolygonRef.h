#pragma once

#include <QList>

class PolygonList;

// Some polygons of one polygon list, by index into its UV polygons. Does not own the list.
class PolygonRef
{
public:
    PolygonRef() = default;
    PolygonRef(PolygonList* polygonList, const QList<int>& indices);

    PolygonList* polygonList() const { return m_polygonList; }
    QList<int> indices() const { return m_indices; }
    bool isEmpty() const { return m_indices.isEmpty(); }

private:
    PolygonList* m_polygonList = nullptr;
    QList<int> m_indices;
};
