/*
 * Ranks trials; the final comparison by index makes the winner independent of the order in which
 * they finish.
 */
#include "BestTrial.h"

namespace Polyvane {

bool BestTrial::isBetterThan(const BestTrial& other) const
{
    if (result.placedCount != other.result.placedCount)
        return result.placedCount > other.result.placedCount;
    if (cost != other.cost)
        return cost < other.cost;
    return index < other.index;
}

} // namespace Polyvane
