/*
 * Bounds a trial's used height and compares trials by their shared parameters.
 */
#include "TrialSpec.h"

#include <QtGlobal>

#include <algorithm>

namespace Polyvane {

int TrialSpec::heightBound(int tallestPaddedHeight, std::optional<int> heightLimit) const
{
    // Summed in 64 bits so that large ints cannot overflow. Grid 4, estimate 100 and tallest 20
    // give 123; a limit of 90 lowers that to 91.
    qint64 bound = qint64(std::max(placementGrid - 1, 0)) + estimatedHeight + tallestPaddedHeight;
    if (heightLimit && qint64(*heightLimit) + 1 < bound)
        bound = qint64(*heightLimit) + 1;
    return int(std::min<qint64>(maxHeight, bound));
}

bool TrialSpec::sameButWidthAndOrder(const TrialSpec& other) const
{
    return maxHeight == other.maxHeight && estimatedHeight == other.estimatedHeight
           && shapePadding == other.shapePadding && placementGrid == other.placementGrid
           && borderPadding == other.borderPadding && requireAllPlaced == other.requireAllPlaced;
}

} // namespace Polyvane
