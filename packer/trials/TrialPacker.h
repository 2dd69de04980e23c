#pragma once

#include "MaskGeometry.h"
#include "MaskMemoryCharge.h"
#include "PackTrialResult.h"
#include "PackableSprite.h"
#include "PackableSpriteList.h"
#include "PlacementChoice.h"
#include "PositionCache.h"
#include "SheetMask.h"
#include "TrialCutoff.h"
#include "TrialSpec.h"

#include <QSize>

#include <optional>

class IAbortCheck;

namespace Polyvane {

struct PackProblem;

// One greedy trial: places the sprites of one order, one after the other, at the best position
// of any of their variants on a sheet of one width, and gives up as soon as it cannot beat a
// complete trial that shares its cutoff. Constructed, run once and destroyed on one thread.
class TrialPacker
{
public:
    // sprites, the abort check (may be null) and the memory budget outlive the packer.
    TrialPacker(const PackableSpriteList& sprites, const TrialSpec& trialSpec, const IAbortCheck* abortCheck,
                const TrialCutoff& cutoff, MaskMemoryBudget& memory);

    PackTrialResult run();

private:
    MaskGeometry initialGeometry() const;
    void placeSprite(std::size_t index);
    PlacementChoice findPosition(const PackableSprite& sprite);
    bool cannotBeatCutoff(int processed);
    void updateRowLimit();
    void growMask(const PackableSprite& sprite);
    void commitPlacement(std::size_t index, const PackableSprite& sprite, const PlacementChoice& choice);
    qint64 currentCost();
    void offerResult();
    std::optional<qint64> cutoffValue() const;
    bool isAborted() const;

    const PackableSpriteList& m_sprites;
    TrialSpec m_spec;
    const IAbortCheck* m_abortCheck;
    TrialCutoff m_cutoff;
    int m_areaHeight;
    int m_minimumWidth;
    QSize m_costCacheSize{-1, -1};
    qint64 m_costCache = 0;
    qint64 m_limitCost = -1;
    int m_limitWidth = -1;
    MaskGeometry m_geometry;
    // Declared before the mask: booked before it allocates, given back after it is freed.
    MaskMemoryCharge m_memoryCharge;
    SheetMask m_mask;
    PositionCache m_positionCache;
    PackTrialResult m_result;
};

// The trial function of the sheet packer: one TrialPacker over the TrialSpec's sprite order.
PackTrialResult runPackTrial(const PackProblem& problem, const TrialSpec& trialSpec, const IAbortCheck* abortCheck,
                             const TrialCutoff& cutoff, MaskMemoryBudget& memory);

} // namespace Polyvane
