#pragma once

#include "PackableSpriteList.h"
#include "TrialSpec.h"

#include <optional>
#include <vector>

namespace Polyvane {

class TrialSnapshotStore;

// What a round of trials is for: the best packing; the best packing, but only if it places every
// sprite; or only whether some trial places every sprite. Trials of the last two may end as soon
// as they cannot place every sprite, those of the last also once another trial has.
enum class PackGoal { Best, BestComplete, AnyComplete };

// One sheet's packing task as every trial of it reads it: the prepared sprites in six orders,
// the usable sheet size and the bounds derived from the sprites. Read-only once built.
struct PackProblem
{
    PackableSpriteList sprites;
    std::vector<std::vector<std::size_t>> orders;
    std::vector<PackableSpriteList> orderedSprites;
    int maxWidth = 0;
    int maxHeight = 0;
    double totalArea = 0.0;
    int maxVariantExtent = 0;
    int minimumSheetWidth = 0;
    int widestMask = 0;
    PackGoal goal = PackGoal::Best;
    // Earlier fit checks' trial states to continue from (not for the best packing), and, for fit
    // checks, per order the ascending indices before which a trial keeps its state for later checks.
    TrialSnapshotStore* snapshots = nullptr;
    std::vector<std::vector<std::size_t>> snapshotPoints;

    // The largest mask memory estimate of one trial over all specs, at least 1.
    static std::size_t maxTrialMemory(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                      std::optional<int> heightLimit);
};

} // namespace Polyvane
