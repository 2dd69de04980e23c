#pragma once

#include "Scene.h"

#include <QList>
#include <QString>

class FbxGraph;
class FbxGraphObject;
class GraphicsModelFileFbx;
class MaterialFbx;

// The scene of a loaded FBX model: its file textures, its materials under unique names and one
// mesh per distinct mesh geometry that a node uses, in depth-first node order.
class SceneFbx : public Scene
{
public:
    SceneFbx(GraphicsModelFileFbx* parent, FbxGraph* graph);

    FbxGraph* fbxGraph() const { return m_graph; }

    // The scene's material for an FBX material; one missing from the list is added with a warning.
    MaterialFbx* findMaterial(FbxGraphObject* material);
    // The scene's texture for an FBX file texture; one missing from the list is added with a warning.
    Texture* findTexture(FbxGraphObject* texture);

    // Brings the document up to date for a model saved into folder: transformed UVs and the
    // relative references of re-pointed textures.
    void prepareSave(const QString& folder);

    // name, then " (2)", " (3)", ... until it differs from every name given.
    static QString uniqueName(const QString& rawName, const QList<QString>& givenNames);

private:
    void collectTextures();
    void collectMaterials();
    MaterialFbx* addMaterial(FbxGraphObject* material);
    void collectMeshes();

    FbxGraph* m_graph;
};
