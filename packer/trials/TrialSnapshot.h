#pragma once

#include "MaskCells.h"
#include "PackTrialResult.h"
#include "PackableSpriteList.h"
#include "PositionCache.h"

#include <QtGlobal>

#include <vector>

namespace Polyvane {

struct MaskGeometry;
struct TrialSpec;

// The state of a fit-check trial after the first sprites of its order. A later trial whose order
// starts with the same sprites continues from it instead of placing them again: a trial's state
// after some sprites depends only on those sprites and on its kind. So does that of a narrower
// trial, as long as the stored one decided alike at its width. Never changed once stored.
struct TrialSnapshot
{
    // What besides the sprites decides placements and the mask's layout. The estimated height is
    // left out: it only sets how many free rows a mask has below the stamps, and the stored cells
    // keep none of those, so the mask rebuilt from them and grown to a trial's own rows is the very
    // mask that trial builds.
    struct Kind
    {
        int width = 0;
        int maxHeight = 0;
        int shapePadding = 0;
        int placementGrid = 1;
        int borderPadding = 0;
        bool requireAllPlaced = false;
        int stride = 0;
        int levelCount = 0;

        static Kind of(const TrialSpec& trialSpec, const MaskGeometry& geometry);
        bool operator==(const Kind&) const = default;
    };

    Kind kind;
    // The rows the stamps so far made the mask grow to, whatever the estimate.
    int neededRows = 0;
    PackableSpriteList sprites;
    MaskCells cells;
    PositionCache positions;
    // Placements of `sprites` only, every one of them placed.
    PackTrialResult result;
    // Per sprite of `sprites`, the stampable cells the trial saw before placing it: a trial with
    // other sprites after them would have ended there when those needed more. A trial that took
    // over a wider trial's state counts that trial's cells for those sprites, never fewer than its own.
    std::vector<qint64> stampableBefore;

    // Whether a trial of this kind over `order` may continue from here: one of this very kind, or
    // of a narrower width at which the stored trial decided alike.
    bool continues(const Kind& trialKind, const PackableSpriteList& order) const;
    qint64 byteSize() const;
};

} // namespace Polyvane
