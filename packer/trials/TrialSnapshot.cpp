/*
 * Decides whether a stored trial state can be the start of another trial, by comparing parameters
 * and the sprites already handled, and estimates the memory that state takes.
 */
#include "TrialSnapshot.h"

#include "MaskGeometry.h"
#include "TrialSpec.h"

#include <algorithm>

namespace Polyvane {

namespace {

// A position cache entry: its key, its point and the tree node around them.
constexpr qint64 positionEntryBytes = 64;

} // namespace

TrialSnapshot::Kind TrialSnapshot::Kind::of(const TrialSpec& trialSpec, const MaskGeometry& geometry)
{
    return Kind{trialSpec.width,
                trialSpec.maxHeight,
                trialSpec.shapePadding,
                trialSpec.placementGrid,
                trialSpec.borderPadding,
                trialSpec.requireAllPlaced,
                geometry.stride(),
                geometry.levelCount()};
}

bool TrialSnapshot::continues(const Kind& trialKind, const PackableSpriteList& order) const
{
    Kind atTrialWidth = kind;
    atTrialWidth.width = trialKind.width;
    // A wider trial's state also serves a narrower one if only the width differs and alikeWidths
    // contains the narrower width.
    const bool alike = kind == trialKind
                       || (kind.width > trialKind.width && atTrialWidth == trialKind
                           && result.alikeWidths.contains(trialKind.width));
    // The stored sprites must be a prefix: {a, b} fits {a, b, c} but not {b, a, c}. The size test
    // keeps std::equal within order.
    return alike && sprites.size() <= order.size() && std::equal(sprites.begin(), sprites.end(), order.begin());
}

// An estimate from element counts, not capacities.
qint64 TrialSnapshot::byteSize() const
{
    return qint64(sizeof(TrialSnapshot)) + cells.memoryUsage() + qint64(positions.size()) * positionEntryBytes
           + qint64(sprites.size()) * qint64(sizeof(sprites.front()))
           + qint64(result.placements.size()) * qint64(sizeof(TrialPlacement))
           + qint64(stampableBefore.size()) * qint64(sizeof(qint64));
}

} // namespace Polyvane
