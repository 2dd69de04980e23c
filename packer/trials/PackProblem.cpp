/*
 * Finds the mask memory of the most demanding trial: each spec becomes a MaskGeometry over the
 * problem's sprites, estimated at that spec's own height bound.
 */
#include "PackProblem.h"

#include "MaskGeometry.h"

#include <algorithm>

namespace Polyvane {

std::size_t PackProblem::maxTrialMemory(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                        std::optional<int> heightLimit)
{
    // Starting from 1 keeps an empty spec list from giving 0.
    qint64 largest = 1;
    for (const TrialSpec& trialSpec : specs) {
        const MaskGeometry geometry = MaskGeometry::fromSprites(problem.sprites, trialSpec);
        largest = std::max(largest, geometry.memoryEstimate(trialSpec.heightBound(problem.maxVariantExtent, heightLimit)));
    }
    return std::size_t(largest);
}

} // namespace Polyvane
