#pragma once

#include "TextureSet.h"
#include "TextureSetGroup.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>

class PolygonList;

// The polygon lists of a packing run, grouped by the texture set of their material. The
// order of first addition is the order in which groups are met everywhere downstream.
class TextureSetGroupTable
{
public:
    TextureSetGroupTable() = default;
    Q_DISABLE_COPY(TextureSetGroupTable)

    // False, and nothing changes, when the list's material has no textures.
    // Throws Error when a texture's image cannot be read.
    bool addPolygonList(PolygonList* polygonList);
    void clear();
    // Group after group in order of first addition; an exception leaves the groups from the
    // failing one on with their previous shapes.
    void computeShapes();

    // Null when the set is not a key.
    QSharedPointer<TextureSetGroup> group(const TextureSet& set) const;
    QList<TextureSet> textureSets() const { return m_textureSets; }

private:
    // For lookups only: its order is never used.
    QHash<TextureSet, QSharedPointer<TextureSetGroup>> m_groupBySet;
    QList<TextureSet> m_textureSets;
};
