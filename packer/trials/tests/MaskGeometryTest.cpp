#include "MaskGeometry.h"
#include "MaskLevel.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Polyvane;

namespace {

TEST(MaskGeometry, memoryEstimateTable)
{
    const struct
    {
        MaskGeometry geometry;
        int height;
        qint64 bytes;
    } cases[] = {
        // Blocks of 32 rows. Stride 4, one level: one row still costs a whole block (1024 bytes)
        // in the fine rows and both stages.
        {{10, 100, 1, 0, 1, 10}, 1, 3 * 1024 + 4},
        // A height above maxHeight is clamped before the padding is added: 100 rows take 4 blocks.
        {{10, 100, 1, 0, 1, 10}, 5000, (4 + 1 + 1) * 1024 + 4 * 100},
        {{10, 100, 1, 2, 1, 10}, 5000, (4 + 1 + 1) * 1024 + 4 * 104},
        // 257 rows need 9 fine blocks and 33 stage rows 2; two levels double everything but the
        // per-row ints.
        {{10, 1000, 1, 0, 3, 10}, 257, 2 * (9 + 2 + 1) * 1024 + 4 * 257},
        // Stride 2 + 2 + 3 = 7 words for width 100 and a 130-wide padded mask.
        {{100, 10, 1, 0, 1, 130}, 10, 3 * 7 * 32 * 8 + 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.geometry.memoryEstimate(c.height), c.bytes) << c.height;
}

TEST(MaskLevel, bytesForWholeBlocks)
{
    EXPECT_EQ(MaskLevel::bytesFor(4, 8, 0), 0);
    EXPECT_EQ(MaskLevel::bytesFor(4, 8, 1), 8192);
    EXPECT_EQ(MaskLevel::bytesFor(4, 8, 256), 8192);
    EXPECT_EQ(MaskLevel::bytesFor(4, 8, 257), 16384);
    EXPECT_EQ(MaskLevel::bytesFor(1, 2, 5), 64);
}

TEST(MaskLevel, rowsStayInPlaceWhenGrowing)
{
    MaskLevel level(3);
    const quint64 fill[3] = {1, 2, 3};
    level.appendRows(10, fill);
    const quint64* row5 = level.row(5);
    level.appendRows(600, fill);
    EXPECT_EQ(level.row(5), row5);
    EXPECT_EQ(level.rows(), 610);
    EXPECT_EQ(level.row(609)[2], 3u);
    EXPECT_EQ(level.byteSize(), MaskLevel::bytesFor(3, MaskLevel::defaultBlockShift, 610));
}

// A copy shares the rows it takes until either side writes: then each keeps its own, also where a
// copy of fewer rows grows into a block it shares.
TEST(MaskLevel, copiesShareRowsUntilEitherSideWrites)
{
    const int blockRows = 1 << MaskLevel::defaultBlockShift;
    const quint64 fill[2] = {7, 7};
    const quint64 other[2] = {9, 9};
    MaskLevel original(2);
    original.appendRows(3 * blockRows, fill);

    const MaskLevel whole(original);
    EXPECT_EQ(whole.row(blockRows + 1), std::as_const(original).row(blockRows + 1));
    original.own(blockRows, blockRows);
    original.row(blockRows + 1)[0] = 1;
    EXPECT_EQ(whole.row(blockRows + 1)[0], 7u);
    EXPECT_EQ(whole.row(2 * blockRows)[0], 7u);
    EXPECT_EQ(whole.row(0), std::as_const(original).row(0)) << "rows nobody wrote stay shared";

    MaskLevel part(original, 10);
    part.appendRows(blockRows, other);
    EXPECT_EQ(std::as_const(original).row(10)[0], 7u);
    EXPECT_EQ(part.row(10)[0], 9u);
    EXPECT_EQ(part.row(9)[0], 7u);
    part.own(0, 0);
    part.row(0)[1] = 2;
    EXPECT_EQ(std::as_const(original).row(0)[1], 7u);
    EXPECT_EQ(whole.row(0)[1], 7u);
}

} // namespace
