/*
 * Turns a flat list of material texture sets into the nested list the packer reads. It first
 * groups the sets by equal slot lists, then sorts the sets inside each group by weight, and last
 * reorders the groups by their number of slots. A debug dump walks the same nesting down to the
 * single shapes.
 */
#include "PackerInput.h"

#include "MaterialTextureSetFilters.h"

#include <PolygonFunctions.h>

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// First-slot width times area; saturates, so huge sets stay behind none.
quint64 packingWeight(const MaterialTextureSet& set)
{
    const QList<OutputTextureSlot> slotList = set.textureSlots();
    // A default QSize has width -1, which the cast to unsigned would turn into a huge number; the
    // clamp makes it 0.
    const quint64 width = slotList.isEmpty() ? 0 : quint64(qMax(0, slotList.first().originalSize().width()));
    quint64 weight = 0;
    if (__builtin_mul_overflow(width, set.area(), &weight))
        return std::numeric_limits<quint64>::max();
    return weight;
}

} // namespace

PackerInput buildPackerInput(const QList<QSharedPointer<MaterialTextureSet>>& sets)
{
    QList<QList<OutputTextureSlot>> slotLists;
    QHash<QList<OutputTextureSlot>, int> indexOfSlots;
    PackerInput input;
    for (const QSharedPointer<MaterialTextureSet>& set : sets) {
        const QList<OutputTextureSlot> slotList = set->textureSlots();
        const auto found = indexOfSlots.constFind(slotList);
        if (found != indexOfSlots.constEnd()) {
            input[found.value()].append(set);
        } else {
            // The size read before the append is the index the new entry gets in both slotLists
            // and input, which must grow in step.
            indexOfSlots.insert(slotList, int(slotLists.size()));
            slotLists.append(slotList);
            input.append({set});
        }
    }
    for (QList<QSharedPointer<MaterialTextureSet>>& entry : input) {
        // A width of 1024 with area 10 weighs 10240 and goes before a width of 512 with area 15,
        // which weighs 7680.
        std::stable_sort(entry.begin(), entry.end(),
                         [](const QSharedPointer<MaterialTextureSet>& a, const QSharedPointer<MaterialTextureSet>& b) {
                             return packingWeight(*a) > packingWeight(*b);
                         });
    }
    // Indices are sorted rather than the groups, because the slot counts stand in slotLists and
    // input has to follow the same permutation. Slot counts of 1, 3 and 3 give the order 1, 2, 0.
    QList<int> order(slotLists.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&slotLists](int a, int b) { return slotLists[a].size() > slotLists[b].size(); });
    PackerInput sorted;
    sorted.reserve(input.size());
    for (int index : order)
        sorted.append(input[index]);
    return sorted;
}

QString packerInputDebugText(const PackerInput& input)
{
    QStringList lines;
    for (const QList<QSharedPointer<MaterialTextureSet>>& entry : input) {
        for (const QSharedPointer<MaterialTextureSet>& set : filterMaterialTextureSets(entry, AllSets)) {
            for (const QSharedPointer<TextureSetGroup>& group : set->groups()) {
                for (const UvShape& shape : group->shapes())
                    lines.append(polygonDebugText(shape.shape().outline(), QStringLiteral("c++")));
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}
