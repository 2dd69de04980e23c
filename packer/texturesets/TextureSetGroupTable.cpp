/*
 * Sorts polygon lists into groups keyed by the texture set of their material. A separate list of
 * keys records the order of first addition, which the hash cannot supply, and computeShapes walks
 * that list.
 */
#include "TextureSetGroupTable.h"

#include <Material.h>
#include <PolygonList.h>

bool TextureSetGroupTable::addPolygonList(PolygonList* polygonList)
{
    // A null list or one without a material is refused just like one without textures.
    const Material* material = polygonList ? polygonList->material() : nullptr;
    if (!material)
        return false;
    const TextureSet set = textureSetOf(*material);
    if (set.isEmpty())
        return false;
    // For a new key operator[] inserts a null pointer, which the assignment through this reference
    // then fills.
    QSharedPointer<TextureSetGroup>& group = m_groupBySet[set];
    if (!group) {
        group = QSharedPointer<TextureSetGroup>::create(set);
        m_textureSets.append(set);
    }
    group->addPolygonList(polygonList);
    return true;
}

void TextureSetGroupTable::clear()
{
    m_groupBySet.clear();
    m_textureSets.clear();
}

void TextureSetGroupTable::computeShapes()
{
    for (const TextureSet& set : std::as_const(m_textureSets))
        m_groupBySet.value(set)->computeShapes();
}

QSharedPointer<TextureSetGroup> TextureSetGroupTable::group(const TextureSet& set) const
{
    return m_groupBySet.value(set);
}
