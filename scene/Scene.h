#pragma once

#include "SceneNode.h"

#include <QList>
#include <QString>

class Material;
class Texture;

// The scene of one model: its meshes (the node list), materials and textures, all owned.
// A texture taken out of the list stays owned (as an orphan) until the scene goes, so that
// code still holding it never sees a dangling pointer and nothing leaks.
class Scene : public SceneNode
{
public:
    explicit Scene(SceneNode* parent);
    ~Scene() override;

    QString logPrefix() const override;
    bool hasChildErrors() const override;
    Scene* scene() const override;

    virtual QString name() const { return m_name; }
    virtual QList<SceneNode*> nodes() const { return m_nodes; }
    // Removes every occurrence and deletes the node.
    virtual void removeNode(SceneNode* node);
    virtual QList<Material*> materials() const { return m_materials; }
    virtual QList<Texture*> textures() const { return m_textures; }

    void addTexture(Texture* texture);
    // Removes every occurrence and deletes the material.
    void removeMaterial(Material* material);
    // Removes the first occurrence only; the texture is not deleted.
    void removeTexture(Texture* texture);

protected:
    void setName(const QString& name) { m_name = name; }
    void appendNode(SceneNode* node) { m_nodes.append(node); }
    void appendMaterial(Material* material) { m_materials.append(material); }

private:
    QString m_name;
    QList<SceneNode*> m_nodes;
    QList<Material*> m_materials;
    QList<Texture*> m_textures;
    QList<Texture*> m_orphanTextures;
};
