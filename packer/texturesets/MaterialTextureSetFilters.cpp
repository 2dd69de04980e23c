/*
 * Selects material texture sets by whether they can be packed and whether they are already placed,
 * and compares two lists through the slots of their first sets. The filter and the any-query go
 * through one predicate, so both agree on what an unplaced packable set is.
 */
#include "MaterialTextureSetFilters.h"

#include <algorithm>

namespace {

bool matches(const MaterialTextureSet& set, int mode)
{
    switch (mode) {
    case AllSets:
        return true;
    case PlacedPackableSets:
        return set.isPackable() && set.isPlaced();
    case UnplacedPackableSets:
        return set.isPackable() && !set.isPlaced();
    case UnpackableSets:
        return !set.isPackable();
    default:
        return false;
    }
}

} // namespace

QList<QSharedPointer<MaterialTextureSet>> filterMaterialTextureSets(
    const QList<QSharedPointer<MaterialTextureSet>>& sets, int mode)
{
    // This mode hands the list back without touching its elements; the other modes dereference
    // each pointer, so a list passed with them must hold no null.
    if (mode == AllSets)
        return sets;
    QList<QSharedPointer<MaterialTextureSet>> kept;
    for (const QSharedPointer<MaterialTextureSet>& set : sets) {
        if (matches(*set, mode))
            kept.append(set);
    }
    return kept;
}

bool hasUnplacedPackableSets(const QList<QSharedPointer<MaterialTextureSet>>& sets)
{
    return std::any_of(sets.begin(), sets.end(), [](const QSharedPointer<MaterialTextureSet>& set) {
        return matches(*set, UnplacedPackableSets);
    });
}

QList<OutputTextureSlot> firstTextureSlots(const QList<QSharedPointer<MaterialTextureSet>>& sets)
{
    return sets.isEmpty() ? QList<OutputTextureSlot>() : sets.first()->textureSlots();
}

bool compareFirstTextureSlots(const QList<QSharedPointer<MaterialTextureSet>>& a,
                              const QList<QSharedPointer<MaterialTextureSet>>& b)
{
    // An empty list on either side gives no slots, for which the subset test returns false.
    return textureSlotsAreSubset(firstTextureSlots(a), firstTextureSlots(b));
}
