/*
 * Adds the rows' whole blocks, shared ones included, and both int vectors.
 */
#include "MaskCells.h"

namespace Polyvane {

qint64 MaskCells::memoryUsage() const
{
    return rows.byteSize() + qint64(sizeof(int)) * qint64(longestFreeRun.size() + stampableCells.size());
}

} // namespace Polyvane
