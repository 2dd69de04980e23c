#pragma once

#include "PlacementCandidate.h"

namespace Polyvane {

// The best place found for a sprite: which variant (-1: none fits) and where.
struct PlacementChoice
{
    int variant = -1;
    PlacementCandidate candidate;
};

} // namespace Polyvane
