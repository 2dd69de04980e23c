#pragma once

#include <optional>

namespace Polyvane {

// Parameters of one packing trial: a usable sheet width and one of the problem's sprite orders.
struct TrialSpec
{
    int width = 0;
    int maxHeight = 0;
    int estimatedHeight = 0;
    int shapePadding = 0;
    int placementGrid = 1;
    int borderPadding = 0;
    bool requireAllPlaced = false;
    int orderIndex = 0;

    // The used height for which to estimate the trial's mask memory: the expected height plus
    // the tallest padded mask and a grid step, lowered to heightLimit + 1 by a known best cost.
    int heightBound(int tallestPaddedHeight, std::optional<int> heightLimit) const;
    // Whether the two trials differ at most in width and sprite order.
    bool sameButWidthAndOrder(const TrialSpec& other) const;
};

} // namespace Polyvane
