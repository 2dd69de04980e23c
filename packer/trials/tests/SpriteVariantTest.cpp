/*
 * Checks the tables a variant derives from its mask: the padded mask with its hash and halo, the
 * runs of each row sorted by length, and the runs common to whole blocks of 8 or 64 rows. Blocks
 * depend on a phase, the row where the first block starts, and rows outside complete blocks are
 * left to the row runs. Fixed masks pin order and block limits, then random masks are compared
 * with tables rebuilt cell by cell.
 */
#include "MaskTestSupport.h"
#include "SpriteVariant.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

// Maximal runs of a plain bool row, left to right.
std::vector<MaskRun> plainRuns(const std::vector<bool>& row, int rowIndex)
{
    // Runs are half open while scanning: the row 0110 gives start 1, end 3 and so length 2. An
    // empty row gives no run.
    std::vector<MaskRun> runs;
    for (int x = 0; x < int(row.size());) {
        if (!row[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < int(row.size()) && row[end])
            ++end;
        runs.push_back({rowIndex, x, end - x});
        x = end;
    }
    return runs;
}

TEST(SpriteVariant, rowTestOrderPutsLongestRowsFirstAndKeepsTies)
{
    BitMask mask(6, 4);
    // The second argument is the end and is not filled, so the spans have lengths 3, 5 and 5. Row
    // 3 stays empty, has longest run 0 and still appears last in the test order.
    mask.setSpan(0, 3, 0);
    mask.setSpan(1, 6, 1);
    mask.setSpan(0, 5, 2);
    const SpriteVariant variant(mask, 0, 0);
    EXPECT_EQ(variant.rowLongestRun, (std::vector<int>{3, 5, 5, 0}));
    EXPECT_EQ(variant.rowTestOrder, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(variant.runs.front(), (MaskRun{1, 1, 5}));
    EXPECT_EQ(variant.runs[1], (MaskRun{2, 0, 5}));
}

TEST(SpriteVariant, paddingBuildsPaddedMaskHaloAndHash)
{
    std::mt19937 rng(17);
    const BitMask mask = randomBlob(rng, 20, 9);
    const SpriteVariant variant(mask, 3, 90);
    EXPECT_EQ(variant.rotation, 90);
    EXPECT_EQ(variant.padding, 3);
    EXPECT_EQ(variant.mask, mask);
    EXPECT_EQ(variant.paddedMask, mask.dilated(3));
    EXPECT_EQ(variant.maskHash, mask.dilated(3).hash());
    // Padding adds 3 on each side and the halo one more: 20 + 6 + 2 = 28 and 9 + 6 + 2 = 17.
    EXPECT_EQ(variant.halo.halo.width(), 28);
    EXPECT_EQ(variant.halo.halo.height(), 17);
    // A negative padding acts as zero.
    EXPECT_EQ(SpriteVariant(mask, -2, 0).paddedMask, mask);
}

TEST(SpriteVariant, blockRunsExistOnlyForCompleteBlocks)
{
    BitMask full(5, 7);
    for (int y = 0; y < 7; ++y)
        full.setSpan(0, 5, y);
    const SpriteVariant shallow(full, 0, 0);
    for (const auto& level : shallow.blockRuns)
        for (const auto& phase : level)
            EXPECT_TRUE(phase.empty());

    const SpriteVariant medium(BitMask(full).dilated(3), 0, 0); // 13 rows
    EXPECT_EQ(medium.blockRuns[0].size(), 8u);
    EXPECT_EQ(medium.blockRuns[1].size(), 64u);
    // A phase needs 8 rows from its start. Phase 5 just fits, as 5 + 8 = 13, while phases 6 and 7
    // run past the last row.
    for (int phase = 0; phase < 8; ++phase)
        EXPECT_EQ(medium.blockRuns[0][phase].empty(), phase + 8 > 13) << phase;
    for (const auto& phase : medium.blockRuns[1])
        EXPECT_TRUE(phase.empty());
}

TEST(SpriteVariant, rectangleLeavesOnlyRowsOutsideCompleteBlocksToTheRowTest)
{
    BitMask rectangle(30, 20);
    for (int y = 0; y < 20; ++y)
        rectangle.setSpan(0, 30, y);
    const SpriteVariant variant(rectangle, 0, 0);
    // Phase 4 has the blocks 4..11 and 12..19, leaving rows 0..3. Phase 5 has only 5..12, because
    // 13..20 would pass row 19, so the rows from 13 on are left over too.
    const std::vector<std::vector<int>> rowsByPhase{
        {16, 17, 18, 19},
        {0, 17, 18, 19},
        {0, 1, 18, 19},
        {0, 1, 2, 19},
        {0, 1, 2, 3},
        {0, 1, 2, 3, 4, 13, 14, 15, 16, 17, 18, 19},
        {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19},
        {0, 1, 2, 3, 4, 5, 6, 15, 16, 17, 18, 19},
    };
    for (int phase = 0; phase < 8; ++phase) {
        std::vector<int> rows;
        for (std::size_t i = 0; i < variant.runs.size(); ++i) {
            // A set bit means the blocks of that phase already cover this run. All runs here are
            // 30 long, so the stable order lists the rows from top to bottom.
            if (!(variant.runBlockPhases[i] & (1u << phase)))
                rows.push_back(variant.runs[i].row);
        }
        EXPECT_EQ(rows, rowsByPhase[std::size_t(phase)]) << "phase " << phase;
    }
}

TEST(SpriteVariant, runsAndBlockRunsMatchPlainRowAnd)
{
    std::mt19937 rng(23);
    for (int iteration = 0; iteration < 25; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 150)(rng);
        const int height = std::uniform_int_distribution<int>(1, 90)(rng);
        const int padding = std::uniform_int_distribution<int>(0, 3)(rng);
        const BitMask mask = iteration % 2 ? randomBlob(rng, width, height) : randomMask(rng, width, height, 0.8);
        const SpriteVariant variant(mask, padding, 0);
        const BoolGrid padded = toGrid(variant.paddedMask);
        const int ph = padded.height;

        std::vector<MaskRun> expectedRuns;
        for (int y = 0; y < ph; ++y) {
            std::vector<bool> row(padded.width);
            for (int x = 0; x < padded.width; ++x)
                row[x] = padded.at(x, y);
            const auto runs = plainRuns(row, y);
            expectedRuns.insert(expectedRuns.end(), runs.begin(), runs.end());
            int longest = 0;
            for (const MaskRun& run : runs)
                longest = std::max(longest, run.length);
            ASSERT_EQ(variant.rowLongestRun[y], longest);
        }
        // Sorting must be stable: runs of equal length stay ordered by row and then from left to
        // right, and the comparison below checks that exact order.
        std::stable_sort(expectedRuns.begin(), expectedRuns.end(),
                         [](const MaskRun& a, const MaskRun& b) { return a.length > b.length; });
        ASSERT_EQ(variant.runs, expectedRuns);

        for (int level = 0; level < 2; ++level) {
            const int m = level == 0 ? 8 : 64;
            for (int phase = 0; phase < m; ++phase) {
                std::vector<MaskRun> expected;
                for (int k = 0; phase + m * (k + 1) <= ph; ++k) {
                    // Starting from all true, a column survives only if every row of the block has
                    // it set. The resulting runs carry the block index k as their row, not a mask
                    // row.
                    std::vector<bool> all(padded.width, true);
                    for (int y = phase + m * k; y < phase + m * (k + 1); ++y)
                        for (int x = 0; x < padded.width; ++x)
                            all[x] = all[x] && padded.at(x, y);
                    const auto runs = plainRuns(all, k);
                    expected.insert(expected.end(), runs.begin(), runs.end());
                }
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const MaskRun& a, const MaskRun& b) { return a.length > b.length; });
                ASSERT_EQ(variant.blockRuns[level][phase], expected) << "level " << level << " phase " << phase;
            }
        }

        // A run is left to the fine test unless all its cells are set in every row of its 8-row block.
        for (int phase = 0; phase < 8; ++phase) {
            for (std::size_t i = 0; i < variant.runs.size(); ++i) {
                const MaskRun& run = variant.runs[i];
                // For row 13 and phase 3 the block starts at 3 + 10 / 8 * 8 = 11. Rows above the
                // phase need the separate -1, since division rounds towards zero and would put row
                // 2 into the block starting at 3.
                const int first = run.row < phase ? -1 : phase + (run.row - phase) / 8 * 8;
                bool covered = first >= 0 && first + 8 <= ph;
                for (int y = first; covered && y < first + 8; ++y)
                    for (int x = run.start; x < run.start + run.length; ++x)
                        covered = covered && padded.at(x, y);
                ASSERT_EQ(bool(variant.runBlockPhases[i] & (1u << phase)), covered) << "run " << i << " phase " << phase;
            }
        }
    }
}

} // namespace
