#pragma once

#include "Material.h"

#include <QMap>
#include <QString>

class FbxGraphObject;
class SceneFbx;

// A surface material of a loaded FBX model: its textures keyed by the property they are
// connected to (a standard channel, a property of a physically based material such as
// "3dsMax|main|base_color_map", or a shader binding path), in ascending key order.
class MaterialFbx : public Material
{
public:
    MaterialFbx(SceneFbx* parent, FbxGraphObject* material, const QString& name);

    FbxGraphObject* fbxMaterial() const { return m_fbxMaterial; }

    QString logPrefix() const override;
    QString name() const override { return m_name; }
    QList<QString> textureTypes() const override;
    QList<QString> originalTextureTypes() const override { return m_textureMap.keys(); }
    QList<Texture*> textures() const override { return m_textureMap.values(); }
    Texture* texture(const QString& type) const override;
    Texture* textureByOriginalType(const QString& type) const override { return m_textureMap.value(type); }
    int textureCount() const override { return int(m_textureMap.size()); }
    QString description() const override { return m_description; }
    // Needs the scene's project for the type mapping; throws Error without one.
    void addTexture(Texture* texture, const QString& originalType) override;
    void removeTexture(const QString& originalType) override;

private:
    void readStandardChannels();
    void readShaderImplementation(FbxGraphObject* implementation);
    void readPropertyTexture(const QString& key, const FbxGraphObject* owner, const QByteArray& property);

    QString m_name;
    SceneFbx* m_scene;
    QMap<QString, Texture*> m_textureMap;
    FbxGraphObject* m_fbxMaterial;
    QString m_description;
};
