#pragma once

#include <QSize>
#include <QtGlobal>

namespace Polyvane {

// Options of the trial packer, copied by value into the sheet packer, the sprite cache and the
// trial planner.
struct PackOptions
{
    // Pixels kept free around every sprite; at most 8192.
    int shapePadding = 0;
    // Pixels kept free along all four sheet edges; at most 8192.
    int borderPadding = 0;
    // Step of the position grid (1 = any pixel).
    int placementGrid = 1;
    bool allowRotation = false;
    // The single quarter turn of plain rectangles without allRotations: 0 is 90 degrees, else 270.
    int quarterTurnDirection = 0;
    // With allowRotation: every sprite gets its 90, 180 and 270 degree variants.
    bool allRotations = false;
    // Only complete packings count: a trial stops at the first sprite that does not fit.
    bool requireAllPlaced = false;
    // A positive width or height replaces the sheet size limit and fixes the first-round width.
    QSize fixedSize;
    // Bytes all concurrently running trials may use for their masks; below 1 counts as 0.
    qint64 memoryBudget = 0;
    // Most trials and sprite preparations run at once; below 1 means one per core. Small packs
    // use fewer, as their work deserves. Never changes a result.
    int threadCount = 0;
};

} // namespace Polyvane
