/*
 * Builds the scene from the FBX graph in the constructor, one collecting pass per kind of object.
 * Afterwards findMaterial and findTexture map graph objects to scene objects by comparing
 * pointers, and add what they do not find. prepareSave pushes pending changes from meshes and
 * textures back to the document before it is written.
 */
#include "SceneFbx.h"

#include "FbxGraph.h"
#include "GraphicsModelFileFbx.h"
#include "MaterialFbx.h"
#include "MeshFbx.h"
#include "TextureFbx.h"

#include <QSet>

SceneFbx::SceneFbx(GraphicsModelFileFbx* parent, FbxGraph* graph)
    : Scene(parent)
    , m_graph(graph)
{
    setName(graph->sceneName());
    // The order matters for lookups: findTexture or findMaterial called before its list is filled
    // would add the object with a warning, and the collecting pass would then add it a second
    // time.
    collectTextures();
    collectMaterials();
    collectMeshes();
}

QString SceneFbx::uniqueName(const QString& rawName, const QList<QString>& givenNames)
{
    const QString base = rawName.isEmpty() ? QStringLiteral("<unnamed>") : rawName;
    QString name = base;
    // With "Wood" and "Wood (2)" given, "Wood" becomes "Wood (3)". A second nameless object
    // becomes "<unnamed> (2)".
    for (int k = 2; givenNames.contains(name); ++k)
        name = base + QStringLiteral(" (%1)").arg(k);
    return name;
}

void SceneFbx::collectTextures()
{
    for (FbxGraphObject* texture : m_graph->objectsOf({FbxGraphObject::FileTexture}))
        addTexture(new TextureFbx(this, texture));
}

void SceneFbx::collectMaterials()
{
    for (FbxGraphObject* material : m_graph->objectsOf({FbxGraphObject::Material}))
        addMaterial(material);
}

MaterialFbx* SceneFbx::addMaterial(FbxGraphObject* material)
{
    // The names are gathered anew on each call, so a material added late by findMaterial is also
    // kept distinct from those already listed.
    QList<QString> given;
    for (const Material* existing : materials())
        given.append(existing->name());
    auto* added = new MaterialFbx(this, material, uniqueName(material->name(), given));
    appendMaterial(added);
    return added;
}

void SceneFbx::collectMeshes()
{
    QSet<const FbxGraphObject*> seen;
    for (const FbxGraphObject* node : m_graph->nodesDepthFirst()) {
        FbxGraphObject* attribute = m_graph->nodeAttribute(node);
        // Several nodes may share one attribute; the first in depth-first order creates the mesh
        // and the others are skipped.
        if (!attribute || m_graph->attributeType(attribute) != FbxGraph::MeshAttribute || seen.contains(attribute))
            continue;
        seen.insert(attribute);
        if (m_graph->mesh(attribute))
            appendNode(new MeshFbx(this, attribute));
    }
}

MaterialFbx* SceneFbx::findMaterial(FbxGraphObject* material)
{
    for (Material* candidate : materials()) {
        auto* fbx = dynamic_cast<MaterialFbx*>(candidate);
        if (fbx && fbx->fbxMaterial() == material)
            return fbx;
    }
    // The warning carries the raw FBX name, which may differ from the unique name the added
    // material gets.
    addWarning(QStringLiteral("Material %1 used by mesh, but is not part of global material list!").arg(material->name()));
    return addMaterial(material);
}

Texture* SceneFbx::findTexture(FbxGraphObject* texture)
{
    for (Texture* candidate : textures()) {
        auto* fbx = dynamic_cast<TextureFbx*>(candidate);
        if (fbx && fbx->fbxTexture() == texture)
            return fbx;
    }
    addWarning(QStringLiteral("Texture %1 used by material, but is not part of global texture list!").arg(texture->name()));
    auto* added = new TextureFbx(this, texture);
    addTexture(added);
    return added;
}

void SceneFbx::prepareSave(const QString& folder)
{
    for (SceneNode* node : nodes())
        if (auto* mesh = dynamic_cast<MeshFbx*>(node))
            mesh->commitUvChanges();
    for (Texture* texture : textures())
        if (auto* fbx = dynamic_cast<TextureFbx*>(texture))
            fbx->prepareSave(folder);
}
