/*
 * Reports errors of a material's textures by going through the type names the model uses, so a
 * texture without a type mapping counts too.
 */
#include "Material.h"

#include "Texture.h"

Material::Material(SceneNode* parent)
    : SceneNode(parent)
{
}

bool Material::hasChildErrors() const
{
    for (const QString& type : originalTextureTypes()) {
        const Texture* texture = textureByOriginalType(type);
        if (texture && texture->hasErrors())
            return true;
    }
    return false;
}
