#pragma once

namespace Polyvane {

// Where a trial put one sprite: the top-left of the chosen variant's unpadded mask on the
// sheet's inner area (without border padding).
struct TrialPlacement
{
    bool placed = false;
    int variant = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TrialPlacement&) const = default;
};

} // namespace Polyvane
