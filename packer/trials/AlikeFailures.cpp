#include "AlikeFailures.h"

#include <algorithm>

namespace Polyvane {

void AlikeFailures::add(const TrialSpec& trialSpec, const AlikeWidths& alike)
{
    const std::lock_guard lock(m_mutex);
    m_failures.push_back(Failure{trialSpec, alike});
}

bool AlikeFailures::failsAlike(const TrialSpec& trialSpec) const
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_failures.begin(), m_failures.end(), [&trialSpec](const Failure& failure) {
        // The estimated height counts too: it decides how many free rows the masks start with.
        return failure.trialSpec.width > trialSpec.width && failure.trialSpec.orderIndex == trialSpec.orderIndex
               && failure.trialSpec.sameButWidthAndOrder(trialSpec) && failure.alike.contains(trialSpec.width);
    });
}

} // namespace Polyvane
