#include "MaskGeometry.h"
#include "MaskLevel.h"

#include <gtest/gtest.h>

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
        // Stride 4, one level: one row still costs a whole block in the fine rows and both stages.
        {{10, 100, 1, 0, 1, 10}, 1, 3 * 8192 + 4},
        // A height above maxHeight is clamped before the padding is added.
        {{10, 100, 1, 0, 1, 10}, 5000, 3 * 8192 + 4 * 100},
        {{10, 100, 1, 2, 1, 10}, 5000, 3 * 8192 + 4 * 104},
        // 257 rows need two fine blocks; two levels double everything but the per-row ints.
        {{10, 1000, 1, 0, 3, 10}, 257, 2 * (2 * 8192 + 8192 + 8192) + 4 * 257},
        // Stride 2 + 2 + 3 = 7 words for width 100 and a 130-wide padded mask.
        {{100, 10, 1, 0, 1, 130}, 10, 3 * 7 * 256 * 8 + 40},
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
    EXPECT_EQ(level.byteSize(), MaskLevel::bytesFor(3, 8, 610));
}

} // namespace
