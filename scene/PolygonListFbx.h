#pragma once

#include "PolygonList.h"

#include <QList>
#include <QPolygonF>

class FbxMeshGeometry;
class MeshFbx;
class MeshUvEditor;

// The polygons of one FBX mesh that use one material, read once from the mesh's UV element
// in image orientation. Each cached point remembers its polygon corner, through which a
// transform goes back into the mesh's UVs when the model is saved.
class PolygonListFbx : public PolygonList
{
public:
    // Every polygon index must name a polygon of the mesh.
    PolygonListFbx(MeshFbx* parent, FbxMeshGeometry* mesh, MeshUvEditor* uvEditor, const QList<int>& polygons,
                   Material* material);

    QString logPrefix() const override;
    QList<QPolygonF> uvPolygons() const override { return m_polygons; }
    Material* material() const override { return m_material; }
    QString uvSetName() const override;
    // One transform per polygon until the model is saved: a second one for the same row is
    // logged and ignored. Throws Error for a row outside the list.
    void applyUVTransform(int row, const UVTransform& transform) override;

private:
    MeshUvEditor* m_uvEditor;
    Material* m_material;
    QList<QPolygonF> m_polygons;
    // Per row, per point: the polygon-vertex number of the corner the point came from.
    QList<QList<int>> m_corners;
};
