/*
 * Turns border padding and origin offset into a phase within 0 .. placementGrid - 1.
 */
#include "GridPhase.h"

namespace Polyvane {

namespace {

int nonNegativeRemainder(qint64 value, int divisor)
{
    // The remainder takes the dividend's sign: -5 % 4 is -1, which becomes 3.
    const qint64 r = value % divisor;
    return int(r < 0 ? r + divisor : r);
}

} // namespace

GridPhase gridPhase(int placementGrid, int borderPadding, QPoint originOffset)
{
    if (placementGrid <= 1)
        return {};
    return {placementGrid, nonNegativeRemainder(-(qint64(borderPadding) + originOffset.x()), placementGrid),
            nonNegativeRemainder(-(qint64(borderPadding) + originOffset.y()), placementGrid)};
}

} // namespace Polyvane
