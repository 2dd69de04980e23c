#pragma once

#include <QtGlobal>
#include <vector>

namespace Polyvane {

// A maximal run of set pixels, start .. start + length - 1, of one row (or one block of rows).
struct MaskRun
{
    int row = 0;
    int start = 0;
    int length = 0;

    bool operator==(const MaskRun& other) const = default;
};

// The maximal runs of one row of words, left to right, each tagged with rowIndex.
std::vector<MaskRun> rowRuns(const quint64* words, int width, int rowIndex);
// Stable: equal lengths keep their order.
void sortRunsLongestFirst(std::vector<MaskRun>& runs);

} // namespace Polyvane
