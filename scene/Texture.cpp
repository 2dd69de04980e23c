/*
 * Picks the UV set of a mesh that a texture reads.
 */
#include "Texture.h"

#include "Mesh.h"

Texture::Texture(SceneNode* parent)
    : SceneNode(parent)
{
}

QString Texture::uvSet(const Mesh* mesh) const
{
    const QString name = uvSetName();
    const QList<QString> sets = mesh ? mesh->uvSets() : QList<QString>();
    // An exact match comes first, so a set really called "default" wins over the first set.
    if (sets.contains(name))
        return name;
    if (name == QLatin1String("default") || name.isEmpty())
        return sets.isEmpty() ? QString() : sets.first();
    return QString();
}
