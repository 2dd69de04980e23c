#pragma once

#include <SpritePlacement.h>

#include <QList>
#include <QPolygon>
#include <QSize>

namespace Polyvane::testing {

struct CoverageReport
{
    // Samples covered by two sprites.
    int overlaps = 0;
    // Samples covered outside the sheet inset by its border padding.
    int outside = 0;
    // Samples of one sprite closer than the shape padding to a sample of another (Chebyshev, conservative).
    int tooClose = 0;
    // Covered area, square pixels.
    double coveredArea = 0.0;
};

// Turns a polygon about the origin by a quarter-turn angle (90 maps (x, y) to (-y, x)) and moves it.
QPolygon placedPolygon(const QPolygon& polygon, int rotation, const QPoint& translation);

// Re-rasterises every placed sprite from its own shapes and the placement records alone, at
// four samples per pixel in each direction, and counts what should never happen.
CoverageReport checkPlacements(const QList<SpritePlacement>& placements, const QSize& sheet, int borderPadding,
                               int shapePadding);

} // namespace Polyvane::testing
