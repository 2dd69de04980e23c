#pragma once

#include "PackableSpriteList.h"

#include <QtGlobal>

namespace Polyvane {

struct TrialSpec;

// What a sheet mask is built from; also the basis of the memory estimate of one trial.
struct MaskGeometry
{
    int width = 0;
    int maxHeight = 0;
    int height = 0;
    int padding = 0;
    // Longest run of set cells of any padded mask of the problem.
    int longestRun = 0;
    int widestPaddedMask = 0;

    // The geometry of one trial over these sprites: the TrialSpec's width, maxHeight, estimatedHeight
    // and shapePadding, and the longest run and widest padded mask of any variant.
    static MaskGeometry fromSprites(const PackableSpriteList& sprites, const TrialSpec& trialSpec);

    // Bytes a sheet mask of this geometry holds at `height` rows (clamped to maxHeight): every level
    // of the fine rows and both block stages in whole blocks, plus one int per row.
    qint64 memoryEstimate(int height) const;
    // Words stored per mask row: room for shifted reads of the widest padded mask.
    int stride() const;
    // Number of run levels: the bit length of max(1, longestRun).
    int levelCount() const;
};

} // namespace Polyvane
