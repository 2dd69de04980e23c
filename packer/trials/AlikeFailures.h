#pragma once

#include "AlikeWidths.h"
#include "TrialSpec.h"

#include <mutex>
#include <vector>

namespace Polyvane {

// The failed trials of one fit check with the narrower widths at which they decided alike. A
// narrower trial of the same order and kind makes the same placements up to where the wider one
// failed and has no more room there, so it fails too, there or earlier. Shared by the threads of
// one check.
class AlikeFailures
{
public:
    // A trial that ended without placing every sprite, neither cut off nor aborted.
    void add(const TrialSpec& trialSpec, const AlikeWidths& alike);
    // Whether the trial of trialSpec is known to fail without running it.
    bool failsAlike(const TrialSpec& trialSpec) const;

private:
    struct Failure
    {
        TrialSpec trialSpec;
        AlikeWidths alike;
    };

    mutable std::mutex m_mutex;
    std::vector<Failure> m_failures;
};

} // namespace Polyvane
