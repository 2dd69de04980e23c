#pragma once

#include "SceneNode.h"

#include <QList>
#include <QString>

class ITextureTypeMapping;
class Texture;

// A material of a scene: its textures under the type names the model uses, and, through the
// project's type mappings, under the output texture types.
class Material : public SceneNode
{
public:
    explicit Material(SceneNode* parent);

    // True when a texture of the material has its error flag set.
    bool hasChildErrors() const override;

    virtual QString name() const = 0;
    virtual QList<QString> textureTypes() const = 0;
    virtual QList<QString> originalTextureTypes() const = 0;
    virtual QList<Texture*> textures() const = 0;
    virtual Texture* texture(const QString& type) const = 0;
    virtual Texture* textureByOriginalType(const QString& type) const = 0;
    virtual int textureCount() const = 0;
    virtual QString description() const = 0;
    virtual void addTexture(Texture* texture, const QString& originalType) = 0;
    // Throws Error for a type that was not added.
    virtual void removeTexture(const QString& originalType) = 0;

    QList<ITextureTypeMapping*> typeMappings() const { return m_typeMappings; }
    // The project's mappings for this material; not owned.
    void setTypeMappings(const QList<ITextureTypeMapping*>& mappings) { m_typeMappings = mappings; }

protected:
    QList<ITextureTypeMapping*> m_typeMappings;
};
