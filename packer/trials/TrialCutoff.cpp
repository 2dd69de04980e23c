/*
 * Shares the lowest cost between trials through one atomic cell, which may be absent.
 */
#include "TrialCutoff.h"

#include <limits>

namespace Polyvane {

std::optional<qint64> TrialCutoff::value() const
{
    if (!best)
        return std::nullopt;
    const qint64 cost = best->load();
    if (cost == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return cost;
}

void TrialCutoff::offer(qint64 cost) const
{
    if (!best)
        return;
    qint64 current = best->load();
    // A failed exchange reloads current, so a lower cost stored meanwhile wins.
    while (cost < current && !best->compare_exchange_weak(current, cost)) {
    }
}

} // namespace Polyvane
