#pragma once

#include <QPoint>

namespace Polyvane {

// Allowed positions: columns x + k * step and rows r with r % step == y. Step 1 allows every cell.
struct GridPhase
{
    int step = 1;
    int x = 0;
    int y = 0;

    bool operator==(const GridPhase& other) const = default;
};

// The phase that lands a variant's rotated texture origin on a multiple of placementGrid on the
// final sheet, given the border padding and the variant's origin offset.
GridPhase gridPhase(int placementGrid, int borderPadding, QPoint originOffset);

} // namespace Polyvane
