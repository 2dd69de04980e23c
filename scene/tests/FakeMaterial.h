/*
 * Holds textures by original type name and answers lookups by mapped name through the mappings
 * kept in the base class. Without mappings both names are the same, and types come in the map's
 * sorted key order, not the order of adding; with mappings, textureTypes follows the mappings'
 * order.
 */
#pragma once

#include "ITextureTypeMapping.h"
#include "Material.h"

#include <QMap>

// A material whose texture types map to themselves unless mappings are set.
class FakeMaterial : public Material
{
public:
    FakeMaterial(SceneNode* parent, const QString& name) : Material(parent), m_name(name) {}

    QString logPrefix() const override { return QStringLiteral("Material: "); }
    QString name() const override { return m_name; }
    QList<QString> textureTypes() const override
    {
        if (m_typeMappings.isEmpty())
            return m_textures.keys();
        QList<QString> types;
        for (const ITextureTypeMapping* mapping : m_typeMappings)
            types.append(mapping->mappedTypeName());
        return types;
    }
    QList<QString> originalTextureTypes() const override { return m_textures.keys(); }
    QList<Texture*> textures() const override { return m_textures.values(); }
    // The first mapping with the asked name decides, even if no texture is stored under its
    // original type, which gives null. Once a mapping is set, a type without one answers null
    // although its texture is stored.
    Texture* texture(const QString& type) const override
    {
        for (const ITextureTypeMapping* mapping : m_typeMappings)
            if (mapping->mappedTypeName() == type)
                return m_textures.value(mapping->originalTypeName());
        return m_typeMappings.isEmpty() ? m_textures.value(type) : nullptr;
    }
    Texture* textureByOriginalType(const QString& type) const override { return m_textures.value(type); }
    int textureCount() const override { return int(m_textures.size()); }
    QString description() const override { return QString(); }
    void addTexture(Texture* texture, const QString& type) override { m_textures.insert(type, texture); }
    void removeTexture(const QString& type) override { m_textures.remove(type); }

private:
    QString m_name;
    QMap<QString, Texture*> m_textures;
};
