/*
 * Resolves a row's names through its stored pointers, giving a null string where the pointer it
 * starts from is null, so PolyTable can query any row without testing first.
 */
#include "PolyItem.h"

#include "Material.h"
#include "PolygonList.h"
#include "Texture.h"

PolyItem::PolyItem(PolygonList* polygonList, IModelFileEntry* modelFile, Scene* scene, Mesh* mesh,
                   Material* material, Texture* texture)
    : m_polygonList(polygonList)
    , m_modelFile(modelFile)
    , m_scene(scene)
    , m_mesh(mesh)
    , m_material(material)
    , m_texture(texture)
{
}

QString PolyItem::textureFile() const
{
    return m_texture ? m_texture->fileName(false) : QString();
}

QString PolyItem::textureType() const
{
    if (!m_material)
        return QString();
    // Matched by pointer, so another texture object with the same file does not count.
    for (const QString& type : m_material->textureTypes())
        if (m_material->texture(type) == m_texture)
            return type;
    return QString();
}

QString PolyItem::uvSet() const
{
    return m_polygonList ? m_polygonList->uvSetName() : QString();
}
