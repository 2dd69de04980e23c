/*
 * Keeps the lists of nodes, materials and textures and settles when each object is deleted. Nodes
 * and materials die on removal, while a removed texture moves to the orphan list and lives until
 * the destructor, which walks all four lists.
 */
#include "Scene.h"

#include "Material.h"
#include "Texture.h"

#include <QSet>

Scene::Scene(SceneNode* parent)
    : SceneNode(parent)
{
}

Scene::~Scene()
{
    // A pointer may sit in a list more than once; each object goes exactly once.
    QSet<SceneNode*> deleted;
    auto deleteOnce = [&deleted](SceneNode* node) {
        if (node && !deleted.contains(node)) {
            deleted.insert(node);
            delete node;
        }
    };
    for (SceneNode* node : std::as_const(m_nodes))
        deleteOnce(node);
    for (Material* material : std::as_const(m_materials))
        deleteOnce(material);
    for (Texture* texture : std::as_const(m_textures))
        deleteOnce(texture);
    for (Texture* texture : std::as_const(m_orphanTextures))
        deleteOnce(texture);
}

QString Scene::logPrefix() const
{
    return parentNode() ? parentNode()->logPrefix() : QString();
}

bool Scene::hasChildErrors() const
{
    for (const SceneNode* node : m_nodes)
        if (node && (node->hasErrors() || node->hasChildErrors()))
            return true;
    return false;
}

Scene* Scene::scene() const
{
    // Ends the climb through the parents that SceneNode::scene() makes.
    return const_cast<Scene*>(this);
}

void Scene::removeNode(SceneNode* node)
{
    // The entries must go along with the object, or the destructor would delete it a second time.
    m_nodes.removeAll(node);
    delete node;
}

void Scene::addTexture(Texture* texture)
{
    // A texture that is added again stops being an orphan.
    m_orphanTextures.removeAll(texture);
    m_textures.append(texture);
}

void Scene::removeMaterial(Material* material)
{
    m_materials.removeAll(material);
    delete material;
}

void Scene::removeTexture(Texture* texture)
{
    if (!m_textures.removeOne(texture))
        return;
    // While a duplicate entry remains, the texture is still listed and is not yet an orphan.
    if (texture && !m_textures.contains(texture) && !m_orphanTextures.contains(texture))
        m_orphanTextures.append(texture);
}
