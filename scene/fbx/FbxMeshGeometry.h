#pragma once

#include "FbxMeshLayer.h"

#include <QList>
#include <memory>
#include <vector>

class FbxRecord;

// The polygons and layer elements of one mesh geometry. Polygon corners come from
// PolygonVertexIndex, where a negative entry (bitwise not) closes a polygon.
class FbxMeshGeometry
{
public:
    explicit FbxMeshGeometry(FbxRecord* record);

    int controlPointCount() const { return m_controlPointCount; }
    int polygonCount() const { return int(m_polygonStarts.size()); }
    // -1 for a polygon outside the mesh.
    int polygonSize(int polygon) const;
    int polygonVertexStart(int polygon) const;
    // The control point of a corner; -1 outside the mesh.
    int polygonVertex(int polygon, int corner) const;
    int polygonVertexCount() const { return int(m_corners.size()); }

    int uvElementCount() const { return int(m_uvElements.size()); }
    FbxMeshLayer* uvElement(int i) const;
    int materialElementCount() const { return int(m_materialElements.size()); }
    FbxMeshLayer* materialElement(int i) const;
    // The UV index of a corner in layer 0's UV element, -1 unless that element maps by
    // polygon vertex through an index array.
    int textureUvIndex(int polygon, int corner) const;

    // Writes changed UVs back into the document.
    void flush();

private:
    FbxMeshLayer* findLayerZeroUv() const;

    QList<int> m_corners;
    QList<int> m_polygonStarts;
    int m_controlPointCount = 0;
    std::vector<std::unique_ptr<FbxMeshLayer>> m_uvElements;
    std::vector<std::unique_ptr<FbxMeshLayer>> m_materialElements;
    FbxRecord* m_record;
    FbxMeshLayer* m_layerZeroUv = nullptr;
};
