#pragma once

#include "MaskLevel.h"

#include <QtGlobal>
#include <vector>

namespace Polyvane {

// The free cells of a sheet mask's rows down to its lowest stamp, without the run levels and block
// stages that follow from them: what a kept trial state holds, at a fraction of the mask's memory.
// Fresh memory is dear on the first pack of a process, so states are kept small and their levels
// rebuilt when a trial continues from one.
struct MaskCells
{
    // Shares its blocks with the mask it came from.
    MaskLevel rows;
    // Cells per row, margins included.
    int width = 0;
    int maxRow = -1;
    std::vector<int> longestFreeRun;
    std::vector<int> stampableCells;

    qint64 memoryUsage() const;
};

} // namespace Polyvane
