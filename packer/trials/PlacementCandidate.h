#pragma once

#include <climits>

namespace Polyvane {

// One scored position of a variant.
struct PlacementCandidate
{
    int x = 0;
    int y = 0;
    // Rows by which the occupied area would grow at the bottom.
    int growth = INT_MAX;
    int contact = -1;

    // Less growth, then more contact, then higher up, then further left.
    bool isBetterThan(const PlacementCandidate& other) const;
};

} // namespace Polyvane
