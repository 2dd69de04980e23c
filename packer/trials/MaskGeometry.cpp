/*
 * Derives a sheet mask's row stride, level count and byte estimate from the sprites and one
 * TrialSpec.
 */
#include "MaskGeometry.h"

#include "MaskLevel.h"
#include "TrialSpec.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

MaskGeometry MaskGeometry::fromSprites(const PackableSpriteList& sprites, const TrialSpec& trialSpec)
{
    // Filled by position, so the order must match the field declarations. Polyvane:: is needed
    // because the member widestPaddedMask hides the function of that name.
    return {trialSpec.width,
            trialSpec.maxHeight,
            trialSpec.estimatedHeight,
            trialSpec.shapePadding,
            Polyvane::longestPaddedRun(sprites),
            Polyvane::widestPaddedMask(sprites)};
}

int MaskGeometry::stride() const
{
    return widestPaddedMask / 64 + (width + 2 * padding + 63) / 64 + 3;
}

int MaskGeometry::levelCount() const
{
    // A longest run of 5 gives 3 levels; 0 gives 1.
    return int(std::bit_width(unsigned(std::max(1, longestRun))));
}

qint64 MaskGeometry::memoryEstimate(int h) const
{
    const int words = stride();
    const int rows = std::min(h, maxHeight) + 2 * padding;
    // Each stage has one row per 8 of the one before: 100 rows give 13 and 2, stored in blocks of
    // 32 as 128, 32 and 32.
    const int stage0Rows = (rows + 7) / 8;
    const int shift = MaskLevel::defaultBlockShift;
    const qint64 fine = MaskLevel::bytesFor(words, shift, rows);
    const qint64 stage0 = MaskLevel::bytesFor(words, shift, stage0Rows);
    const qint64 stage1 = MaskLevel::bytesFor(words, shift, (stage0Rows + 7) / 8);
    return qint64(levelCount()) * (fine + stage0 + stage1) + 4 * qint64(rows);
}

} // namespace Polyvane
