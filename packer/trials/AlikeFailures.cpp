#include "AlikeFailures.h"

#include <algorithm>

namespace Polyvane {

namespace {

// Everything but the width: the estimated height too, which decides how many free rows the
// masks start with.
bool sameButWidth(const TrialSpec& a, const TrialSpec& b)
{
    return a.orderIndex == b.orderIndex && a.maxHeight == b.maxHeight && a.estimatedHeight == b.estimatedHeight
           && a.shapePadding == b.shapePadding && a.placementGrid == b.placementGrid
           && a.borderPadding == b.borderPadding && a.requireAllPlaced == b.requireAllPlaced;
}

} // namespace

void AlikeFailures::add(const TrialSpec& trialSpec, const AlikeWidths& alike)
{
    const std::lock_guard lock(m_mutex);
    m_failures.push_back(Failure{trialSpec, alike});
}

bool AlikeFailures::failsAlike(const TrialSpec& trialSpec) const
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_failures.begin(), m_failures.end(), [&trialSpec](const Failure& failure) {
        return failure.trialSpec.width > trialSpec.width && sameButWidth(failure.trialSpec, trialSpec)
               && failure.alike.contains(trialSpec.width);
    });
}

} // namespace Polyvane
