#pragma once

#include "OutputTextureSlot.h"
#include "TextureSet.h"
#include "TextureSetGroup.h"

#include <QList>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>

class TextureSetGroupTable;

// Texture-set groups that share texture files, directly or through other groups: the unit of
// packing. One output slot per texture type, all brought to the size of the widest texture.
class MaterialTextureSet
{
public:
    // The groups must have their final shapes and areas. Throws Error when the textures of
    // the groups do not fit together.
    explicit MaterialTextureSet(const QList<QSharedPointer<TextureSetGroup>>& groups);

    // Largest area first; equal areas in the order given.
    QList<QSharedPointer<TextureSetGroup>> groups() const { return m_groups; }
    // The texture set of each group, in the order of groups.
    QList<TextureSet> textureSets() const { return m_textureSets; }
    QList<OutputTextureSlot> textureSlots() const { return m_textureSlots; }
    // Per slot, the distinct files of its type; the first one fixed the slot's size.
    QList<QStringList> slotFiles() const { return m_slotFiles; }
    QSize maxTextureSize() const { return m_maxTextureSize; }
    // False when a group's UVs reach 0.01 or more outside the unit square: its textures
    // are copied, not packed.
    bool isPackable() const { return m_packable; }
    bool isPlaced() const { return m_placed; }
    void setPlaced(bool placed) { m_placed = placed; }

    // The first slot of the type (case-sensitive), or -1.
    int slotIndex(const QString& textureType) const;
    // The groups' areas summed; saturates instead of wrapping.
    quint64 area() const;
    // One name per distinct mesh of the set's polygon lists, sorted case-sensitively.
    QStringList meshNames() const;

private:
    void mergeGroups(const QList<QSharedPointer<TextureSetGroup>>& groups);
    void collectTextures();

    QList<QSharedPointer<TextureSetGroup>> m_groups;
    QList<TextureSet> m_textureSets;
    QList<OutputTextureSlot> m_textureSlots;
    QList<QStringList> m_slotFiles;
    QSize m_maxTextureSize;
    bool m_placed = false;
    bool m_packable = true;
};

// Partitions the table's groups into material texture sets: groups linked by a chain of
// shared files land in one set. Sets come in the order of the table's first group not yet
// taken. Throws Error from the first set whose textures do not fit together.
QList<QSharedPointer<MaterialTextureSet>> buildMaterialTextureSets(const TextureSetGroupTable& table);
