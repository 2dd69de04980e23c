#pragma once

#include "Mesh.h"

#include <QList>
#include <QString>
#include <memory>

class FbxGraph;
class FbxGraphObject;
class FbxMeshGeometry;
class MeshUvEditor;
class SceneFbx;

// A mesh geometry of a loaded FBX model with the materials of its first node, and one polygon
// list per material that polygons use. Whatever makes the mesh unusable is recorded as an
// error on it, and the mesh then has no polygon list.
class MeshFbx : public Mesh
{
public:
    MeshFbx(SceneFbx* parent, FbxGraphObject* geometry);
    ~MeshFbx() override;

    FbxGraphObject* fbxMesh() const { return m_geometry; }

    QString logPrefix() const override;
    QString name() const override { return m_name; }
    QList<Material*> materials() const override { return m_materials; }
    QList<PolygonList*> polygonLists() const override { return m_polygonLists; }
    QList<QString> uvSets() const override { return m_uvSets; }

    // Writes the transformed UVs of the polygon lists into the document.
    void commitUvChanges();

private:
    void collectMaterials(SceneFbx* scene, int& texturedCount);
    bool checkInstances(const FbxGraph* graph);
    void checkUVSets(int texturedCount);
    QList<QList<int>> mapPolygonsToMaterials();
    void buildPolygonLists();

    FbxGraphObject* m_geometry;
    FbxGraphObject* m_node = nullptr;
    FbxMeshGeometry* m_mesh;
    SceneFbx* m_scene;
    QString m_name;
    QList<Material*> m_materials;
    QList<PolygonList*> m_polygonLists;
    QList<QString> m_uvSets;
    std::unique_ptr<MeshUvEditor> m_uvEditor;
};
