/*
 * Prepares the data that placement trials read from one sprite mask. From the padded mask it takes
 * the horizontal runs of each row, then the runs that whole blocks of rows have in common, and
 * last a table telling which row runs the blocks of the first level already cover. The order in
 * the constructor matters: buildRunBlockPhases reads both run lists and indexes its bits by the
 * sorted order of runs.
 */
#include "SpriteVariant.h"

#include <algorithm>
#include <numeric>

namespace Polyvane {

// The dilation reads the clamped member padding, declared before paddedMask, so a negative
// shapePadding dilates by 0.
SpriteVariant::SpriteVariant(const BitMask& source, int shapePadding, int turn)
    : rotation(turn)
    , padding(std::max(shapePadding, 0))
    , mask(source)
    , paddedMask(source.dilated(padding))
    , halo(paddedMask)
    , maskHash(paddedMask.hash())
{
    buildRuns();
    buildBlockRuns();
    buildRunBlockPhases();
}

void SpriteVariant::buildRuns()
{
    const int ph = paddedMask.height();
    rowLongestRun.assign(ph, 0);
    for (int y = 0; y < ph; ++y) {
        for (const MaskRun& run : rowRuns(paddedMask.row(y), paddedMask.width(), y)) {
            runs.push_back(run);
            rowLongestRun[y] = std::max(rowLongestRun[y], run.length);
        }
    }
    sortRunsLongestFirst(runs);
    rowTestOrder.resize(ph);
    std::iota(rowTestOrder.begin(), rowTestOrder.end(), 0);
    // Longest runs of 3, 9 and 9 give the order 1, 2, 0; rows that tie stay ascending.
    std::stable_sort(rowTestOrder.begin(), rowTestOrder.end(),
                     [this](int a, int b) { return rowLongestRun[a] > rowLongestRun[b]; });
}

void SpriteVariant::buildBlockRuns()
{
    const int ph = paddedMask.height();
    const int n = paddedMask.wordsPerRow();
    std::vector<quint64> block(n);
    for (std::size_t level = 0; level < blockHeights.size(); ++level) {
        const int m = blockHeights[level];
        blockRuns[level].resize(m);
        for (int phase = 0; phase < m; ++phase) {
            std::vector<MaskRun>& list = blockRuns[level][phase];
            // Leaves out a partial last block: height 20, phase 5 and m 8 give one block, rows 5
            // to 12, as a second would end at row 21.
            for (int k = 0; phase + m * (k + 1) <= ph; ++k) {
                std::fill(block.begin(), block.end(), ~quint64(0));
                for (int y = phase + m * k; y < phase + m * (k + 1); ++y) {
                    const quint64* words = paddedMask.row(y);
                    for (int w = 0; w < n; ++w)
                        block[w] &= words[w];
                }
                const std::vector<MaskRun> found = rowRuns(block.data(), paddedMask.width(), k);
                list.insert(list.end(), found.begin(), found.end());
            }
            sortRunsLongestFirst(list);
        }
    }
}

void SpriteVariant::buildRunBlockPhases()
{
    constexpr int m = blockHeights[0];
    static_assert(m <= 8, "one bit per phase");
    runBlockPhases.assign(runs.size(), 0);
    for (int phase = 0; phase < m; ++phase) {
        std::vector<std::vector<MaskRun>> byBlock(std::size_t(std::max(0, (paddedMask.height() - phase) / m)));
        for (const MaskRun& blockRun : blockRuns[0][std::size_t(phase)])
            byBlock[std::size_t(blockRun.row)].push_back(blockRun);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const MaskRun& run = runs[i];
            // Rows above the phase need the -1, because division truncates towards zero: row 3 at
            // phase 5 would otherwise land in block 0.
            const int block = run.row >= phase ? (run.row - phase) / m : -1;
            const bool inside = block >= 0 && block < int(byBlock.size())
                && std::ranges::any_of(byBlock[std::size_t(block)], [&run](const MaskRun& blockRun) {
                       return blockRun.start <= run.start && run.start + run.length <= blockRun.start + blockRun.length;
                   });
            if (inside)
                runBlockPhases[i] |= quint8(1u << phase);
        }
    }
}

} // namespace Polyvane
