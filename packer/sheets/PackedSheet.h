#pragma once

#include <MaterialTextureSet.h>
#include <OutputTextureSlot.h>
#include <SpritePlacement.h>
#include <TextureSetGroup.h>
#include <UVTransform.h>

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QSize>

// Where one shape lies on a sheet: the UV transform from its group's packing frame onto the sheet.
using ShapePlacement = UVTransform;

// One packed texture sheet: the groups with shapes on it, a placement per shape of each group,
// and the sheet's output textures. A value type; copies share their containers.
//
// Every group was rasterised and packed at one texture size, its frame. A painter brings each
// texture of the group to that frame size first, then maps it by the shape's placement; UVs
// are moved by the same placements, so pixels and UVs agree whatever size the images have.
class PackedSheet
{
public:
    PackedSheet() = default;
    // Every placed sprite must be a PackerInputShape; throws Error otherwise.
    PackedSheet(const QList<SpritePlacement>& placements, const QList<OutputTextureSlot>& textures, QSize sheetSize);

    // In the order of each group's first placement.
    QList<QSharedPointer<TextureSetGroup>> groups() const { return m_groupList; }
    // One entry per shape of the group, by shape index; unplaced shapes keep the identity.
    // Empty for a group that is not on the sheet.
    QList<ShapePlacement> placementsOf(const QSharedPointer<TextureSetGroup>& group) const;
    QList<OutputTextureSlot> textures() const { return m_textureList; }
    // The texture size the group's shapes were packed at; invalid for a group not on the sheet.
    QSize packingFrameOf(const QSharedPointer<TextureSetGroup>& group) const;

private:
    QList<ShapePlacement>& placementsFor(const QSharedPointer<TextureSetGroup>& group);

    QList<QSharedPointer<TextureSetGroup>> m_groupList;
    QHash<QSharedPointer<TextureSetGroup>, QList<ShapePlacement>> m_placementsByGroup;
    QList<OutputTextureSlot> m_textureList;
    QHash<QSharedPointer<TextureSetGroup>, QSize> m_frameByGroup;
};

// Throws Error naming the meshes of the first placed set that is not wholly among the
// placements, or else of the first unplaced set that has any of them.
void checkSetsNotSplit(const QList<QSharedPointer<MaterialTextureSet>>& placedSets,
                       const QList<QSharedPointer<MaterialTextureSet>>& unplacedSets,
                       const QList<SpritePlacement>& placements);
// The placements whose sprite belongs to one of the set's groups.
int countSetPlacements(const QSharedPointer<MaterialTextureSet>& set, const QList<SpritePlacement>& placements);
