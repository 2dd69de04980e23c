#pragma once

#include "AlikeWidths.h"
#include "TrialPlacement.h"

#include <vector>

namespace Polyvane {

// Outcome of one trial; placements are indexed like the trial's sprite order.
struct PackTrialResult
{
    std::vector<TrialPlacement> placements;
    int placedCount = 0;
    int usedWidth = 0;
    int usedHeight = 0;
    bool aborted = false;
    // Stopped, or ended, because it could not beat a complete trial's cost.
    bool cutOff = false;
    // Fit checks only: the narrower widths at which the same trial would have decided alike.
    AlikeWidths alikeWidths;
};

} // namespace Polyvane
