#pragma once

#include "MaskGeometry.h"
#include "MaskMemoryCharge.h"
#include "PackProblem.h"
#include "PackTrialResult.h"
#include "PackableSprite.h"
#include "PackableSpriteList.h"
#include "PlacementChoice.h"
#include "PositionCache.h"
#include "SheetMask.h"
#include "TrialCutoff.h"
#include "TrialSpec.h"

#include <QSize>

#include <memory>
#include <optional>

class IAbortCheck;

namespace Polyvane {

struct PackProblem;
struct TrialSnapshot;
class TrialSnapshotStore;

// One greedy trial: places the sprites of one order, one after the other, at the best position
// of any of their variants on a sheet of one width, and gives up as soon as it cannot beat a
// complete trial that shares its cutoff. Constructed, run once and destroyed on one thread.
class TrialPacker
{
public:
    // sprites, the abort check (may be null) and the memory budget outlive the packer. Unless the
    // goal is the best packing, the trial ends unfinished at the first sprite it cannot place and
    // as soon as the sprites left need more pixels than the sheet can still give them. With a
    // snapshot store (any goal but the best packing) the trial continues from the stored state that
    // covers most of its leading sprites; a fit check (PackGoal::AnyComplete) also stores its own
    // state before each sprite of snapshotPoints (ascending) while no complete trial is known.
    TrialPacker(const PackableSpriteList& sprites, const TrialSpec& trialSpec, const IAbortCheck* abortCheck,
                const TrialCutoff& cutoff, MaskMemoryBudget& memory, PackGoal goal = PackGoal::Best,
                TrialSnapshotStore* snapshots = nullptr, std::vector<std::size_t> snapshotPoints = {});
    ~TrialPacker();

    // Whether the sprites have more pixels than the trial's sheet has cells.
    static bool exceedsSheet(const PackableSpriteList& sprites, const TrialSpec& trialSpec);

    PackTrialResult run();

private:
    MaskGeometry initialGeometry() const;
    std::shared_ptr<const TrialSnapshot> findSnapshot() const;
    qint64 initialMemory() const;
    SheetMask initialMask() const;
    // The stored trial's record of the widths that decided alike, as this trial's own.
    AlikeWidths storedAlikeWidths() const;
    std::optional<std::size_t> stopAmongStored() const;
    bool continuesStored() const { return m_resumedFrom && !m_stopAmongStored; }
    // Whether the stored state is a wider trial's that decided alike at this trial's width.
    bool continuesNarrower() const;
    void resume();
    bool keepsSnapshots() const { return m_snapshots && m_goal == PackGoal::AnyComplete; }
    bool keepsSnapshotBefore(std::size_t index) const;
    void keepSnapshot(std::size_t spriteCount);
    PackTrialResult endedBefore(std::size_t index);
    void placeSprite(std::size_t index);
    PlacementChoice findPosition(const PackableSprite& sprite);
    bool cannotBeatCutoff(int processed);
    bool cannotPlaceRest(std::size_t index);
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
    PackGoal m_goal;
    // Pixels of the sprites from each index on; empty unless only a complete trial counts.
    std::vector<qint64> m_pixelsFrom;
    int m_areaHeight;
    int m_minimumWidth;
    QSize m_costCacheSize{-1, -1};
    qint64 m_costCache = 0;
    qint64 m_limitCost = -1;
    int m_limitWidth = -1;
    MaskGeometry m_geometry;
    TrialSnapshotStore* m_snapshots;
    std::vector<std::size_t> m_snapshotPoints;
    // The stored state this trial takes over; dropped once taken.
    std::shared_ptr<const TrialSnapshot> m_resumedFrom;
    // Where, among the stored sprites, this trial would have ended: its own sprites after them need
    // more cells than were left there. It then places nothing and answers from the stored state.
    // From a wider trial's state it may find that point later or not at all; the sprites left
    // cannot all fit either way, so the trial still ends unfinished.
    std::optional<std::size_t> m_stopAmongStored;
    // The first sprite this trial places itself: the ones before came with the stored state.
    std::size_t m_firstSprite = 0;
    // The rows growMask asked for so far; the estimated height adds none.
    int m_neededRows = 0;
    // Filled only while snapshots are kept: per sprite processed, the stampable cells before it.
    std::vector<qint64> m_stampableBefore;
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
