#pragma once

#include "PackTrialResult.h"
#include "TrialSpec.h"

#include <QtGlobal>

#include <cstddef>

namespace Polyvane {

// The current winner of a round of trials.
struct BestTrial
{
    TrialSpec trialSpec;
    std::size_t index = 0;
    PackTrialResult result;
    qint64 cost = 0;

    // More placed sprites, then a lower cost, then the TrialSpec that comes first.
    bool isBetterThan(const BestTrial& other) const;
};

} // namespace Polyvane
