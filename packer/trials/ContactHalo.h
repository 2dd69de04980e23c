#pragma once

#include "BitMask.h"

#include <vector>

namespace Polyvane {

// The ring of pixels just outside a mask, with the per-row data the contact score needs at the
// sheet's top and left edges. Halo pixel (u, v) stands for mask position (u - 1, v - 1).
struct ContactHalo
{
    explicit ContactHalo(const BitMask& paddedMask);

    BitMask halo;
    BitMask haloWithoutColumn0;
    std::vector<int> rowCount;
    std::vector<int> column0;
};

// (w + 2) x (h + 2): the unset pixels (inside or around the mask) that have a set 4-neighbour,
// framed one pixel left of and above the mask.
BitMask outerBoundary(const BitMask& mask);

} // namespace Polyvane
