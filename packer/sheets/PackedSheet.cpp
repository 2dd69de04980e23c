/*
 * Turns a flat list of sprite placements into one list of UV transforms per group, and checks that
 * no texture set is placed in part. Each placed shape supplies its group and its index, which
 * together pick the slot its transform is written to. A group's list gets its full length at its
 * first placement, so the slots can be filled in any order.
 */
#include "PackedSheet.h"

#include <Error.h>
#include <PackerInputShape.h>
#include <PlacementUvTransform.h>

namespace {

const PackerInputShape& inputShapeOf(const SpritePlacement& placement)
{
    const auto* shape = dynamic_cast<const PackerInputShape*>(placement.sprite);
    if (!shape)
        throw Error(QStringLiteral("Internal error: a placed sprite is not a shape of a texture-set group"));
    return *shape;
}

int setShapeCount(const MaterialTextureSet& set)
{
    int count = 0;
    for (const QSharedPointer<TextureSetGroup>& group : set.groups())
        count += int(group->shapes().size());
    return count;
}

[[noreturn]] void throwSplitError(const MaterialTextureSet& set)
{
    const QString separator = QStringLiteral("\n  - ");
    throw Error(QStringLiteral("Internal error: these meshes were split across textures:") + separator
                + set.meshNames().join(separator));
}

} // namespace

PackedSheet::PackedSheet(const QList<SpritePlacement>& placements, const QList<OutputTextureSlot>& textures,
                         QSize sheetSize)
    : m_textureList(textures)
{
    for (const SpritePlacement& placement : placements) {
        const PackerInputShape& shape = inputShapeOf(placement);
        // The reference points into the placement hash. The insert below goes to the separate
        // frame hash, so the reference stays valid.
        QList<ShapePlacement>& list = placementsFor(shape.group());
        m_frameByGroup.insert(shape.group(), shape.size());
        list[shape.index()] =
            uvTransformForPlacement(placement.translation(), placement.rotation, shape.size(), sheetSize);
    }
}

QList<ShapePlacement> PackedSheet::placementsOf(const QSharedPointer<TextureSetGroup>& group) const
{
    return m_placementsByGroup.value(group);
}

QSize PackedSheet::packingFrameOf(const QSharedPointer<TextureSetGroup>& group) const
{
    return m_frameByGroup.value(group);
}

QList<ShapePlacement>& PackedSheet::placementsFor(const QSharedPointer<TextureSetGroup>& group)
{
    QList<ShapePlacement>& list = m_placementsByGroup[group];
    // A list that is still empty marks the group's first placement: the group joins the order list
    // here, and later shapes find their slots ready.
    if (list.isEmpty()) {
        m_groupList.append(group);
        const qsizetype shapeCount = group->shapes().size();
        list.reserve(shapeCount);
        list.resize(shapeCount);
    }
    return list;
}

void checkSetsNotSplit(const QList<QSharedPointer<MaterialTextureSet>>& placedSets,
                       const QList<QSharedPointer<MaterialTextureSet>>& unplacedSets,
                       const QList<SpritePlacement>& placements)
{
    // A set whose groups hold 3 and 2 shapes needs exactly 5 placements; 4 or 6 both throw.
    for (const QSharedPointer<MaterialTextureSet>& set : placedSets) {
        if (countSetPlacements(set, placements) != setShapeCount(*set))
            throwSplitError(*set);
    }
    for (const QSharedPointer<MaterialTextureSet>& set : unplacedSets) {
        if (countSetPlacements(set, placements) != 0)
            throwSplitError(*set);
    }
}

int countSetPlacements(const QSharedPointer<MaterialTextureSet>& set, const QList<SpritePlacement>& placements)
{
    const QList<QSharedPointer<TextureSetGroup>> groups = set->groups();
    int count = 0;
    for (const SpritePlacement& placement : placements) {
        // Unlike the constructor, counting skips a sprite of another type instead of throwing.
        const auto* shape = dynamic_cast<const PackerInputShape*>(placement.sprite);
        if (shape && groups.contains(shape->group()))
            ++count;
    }
    return count;
}
