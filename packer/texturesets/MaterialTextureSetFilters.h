#pragma once

#include "MaterialTextureSet.h"
#include "OutputTextureSlot.h"

#include <QList>
#include <QSharedPointer>

// Which sets filterMaterialTextureSets keeps; any other mode keeps none.
enum MaterialTextureSetFilter {
    AllSets = 0,
    PlacedPackableSets = 1,
    UnplacedPackableSets = 2,
    UnpackableSets = 3,
};

// The sets that match the mode, in their order; the result shares the sets.
QList<QSharedPointer<MaterialTextureSet>> filterMaterialTextureSets(
    const QList<QSharedPointer<MaterialTextureSet>>& sets, int mode);
bool hasUnplacedPackableSets(const QList<QSharedPointer<MaterialTextureSet>>& sets);
// The slots of the first set; none for an empty list.
QList<OutputTextureSlot> firstTextureSlots(const QList<QSharedPointer<MaterialTextureSet>>& sets);
// textureSlotsAreSubset of the first sets' slots: may a's sets go onto b's sheets.
bool compareFirstTextureSlots(const QList<QSharedPointer<MaterialTextureSet>>& a,
                              const QList<QSharedPointer<MaterialTextureSet>>& b);
