/*
 * Checks BitMask, the word shift helpers, outerBoundary and ContactHalo against slow references
 * that work pixel by pixel. The random cases use fixed seeds, so a failure repeats on the next
 * run, and their widths fall on both sides of the 64-bit word borders where packed code takes
 * other paths. Results are also tested for stray bits past the width, which a comparison through
 * test() within the mask would not show.
 */
#include "BitMask.h"
#include "ContactHalo.h"
#include "MaskTestSupport.h"

#include <gtest/gtest.h>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

// The result is d larger on each side, so source pixel (x, y) has its centre at (x + d, y + d).
// Its square therefore starts at (x, y) and ends at (x + 2d, y + 2d), which stays inside the grid
// without any clipping.
BoolGrid chebyshevDilation(const BoolGrid& source, int d)
{
    BoolGrid result(source.width + 2 * d, source.height + 2 * d);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            if (source.at(x, y))
                for (int dy = 0; dy <= 2 * d; ++dy)
                    for (int dx = 0; dx <= 2 * d; ++dx)
                        result.put(x + dx, y + dy, true);
    return result;
}

TEST(BitMask, wordLayoutAndEmptyMasks)
{
    EXPECT_EQ(BitMask(64, 3).wordsPerRow(), 1);
    BitMask wide(65, 2);
    EXPECT_EQ(wide.wordsPerRow(), 2);
    // The span is clipped to columns 0 to 64: the first 64 fill word 0 and the last one is bit 0
    // of word 1.
    wide.setSpan(-5, 1000, 1);
    EXPECT_EQ(wide.row(1)[0], ~quint64(0));
    EXPECT_EQ(wide.row(1)[1], quint64(1));
    EXPECT_EQ(wide.count(), 65);
    // A mask of two rows has neither row 2 nor row -1, so both calls must leave the count at 65.
    wide.setSpan(0, 10, 2);
    wide.setSpan(0, 10, -1);
    EXPECT_EQ(wide.count(), 65);

    // A mask with one side of zero counts as empty too, and dilating it must not give it a border.
    for (const BitMask& empty : {BitMask(), BitMask(0, 5), BitMask(5, 0)}) {
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_TRUE(empty.words().empty());
        EXPECT_EQ(empty.dilated(3), empty);
    }
}

TEST(BitMask, setSpanMatchesPixelLoop)
{
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 300; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 200)(rng);
        // Both ends may lie up to 10 outside the mask and may come in reverse order. With x0 above
        // x1 no column meets both conditions below, so the span must set nothing.
        std::uniform_int_distribution<int> coordinate(-10, width + 10);
        const int x0 = coordinate(rng), x1 = coordinate(rng);
        BitMask mask(width, 1);
        mask.setSpan(x0, x1, 0);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(mask.test(x, 0), x >= x0 && x < x1) << width << " " << x0 << " " << x1;
        ASSERT_TRUE(trailingBitsClear(mask));
    }
}

TEST(BitMask, dilationOfOnePixelAndZero)
{
    BitMask dot(1, 1);
    dot.set(0, 0);
    const BitMask grown = dot.dilated(1);
    EXPECT_EQ(grown.width(), 3);
    EXPECT_EQ(grown.height(), 3);
    EXPECT_EQ(grown.count(), 9);
    std::mt19937 rng(1);
    const BitMask some = randomMask(rng, 70, 5, 0.3);
    EXPECT_EQ(some.dilated(0), some);
}

TEST(BitMask, dilationMatchesChebyshevReference)
{
    std::mt19937 rng(11);
    for (int iteration = 0; iteration < 120; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 200)(rng);
        const int height = std::uniform_int_distribution<int>(1, 6)(rng);
        const int d = std::uniform_int_distribution<int>(0, 70)(rng);
        // At d = 70 a single pixel grows to a square 141 wide. A dense source would then fill
        // nearly the whole result, and wrong shifts would go unnoticed.
        const double density = d > 20 ? 0.01 : 0.1;
        const BitMask source = randomMask(rng, width, height, density);
        const BitMask grown = source.dilated(d);
        const BitMask expected = d == 0 ? source : toMask(chebyshevDilation(toGrid(source), d));
        ASSERT_EQ(grown, expected) << "width " << width << " height " << height << " d " << d;
        ASSERT_TRUE(trailingBitsClear(grown));
    }
}

TEST(BitMask, quarterTurnMovesPixelsAndFourTurnsAreIdentity)
{
    std::mt19937 rng(3);
    for (int iteration = 0; iteration < 20; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 130)(rng);
        const int height = std::uniform_int_distribution<int>(1, 70)(rng);
        const BitMask mask = randomMask(rng, width, height, 0.2);
        const BitMask turned = mask.rotated90();
        ASSERT_EQ(turned.width(), height);
        ASSERT_EQ(turned.height(), width);
        ASSERT_TRUE(trailingBitsClear(turned));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(turned.test(height - 1 - y, x), mask.test(x, y));
        ASSERT_EQ(turned.rotated90().rotated90().rotated90(), mask);
    }
}

TEST(BitMask, hashFollowsContentAndSize)
{
    std::mt19937 rng(5);
    const BitMask a = randomMask(rng, 90, 7, 0.5);
    BitMask b = a;
    EXPECT_EQ(a.hash(), b.hash());
    // Flips the last pixel, whatever its random value was, so that the two masks differ in exactly
    // one bit.
    a.test(89, 6) ? b.clear(89, 6) : b.set(89, 6);
    EXPECT_NE(a.hash(), b.hash());
    // Same (empty) words, different shapes.
    EXPECT_NE(BitMask(10, 2).hash(), BitMask(2, 10).hash());
    // The first mixing step on an empty mask: (w * 31) ^ h ^ seed.
    EXPECT_EQ(BitMask().hash(), 0x14650fb0739d0383ULL);
}

TEST(BitMask, shiftedOrsMatchPixelShifts)
{
    std::mt19937 rng(9);
    for (int iteration = 0; iteration < 200; ++iteration) {
        const int n = std::uniform_int_distribution<int>(1, 4)(rng);
        // Shifts reach 10 past the row's end, which covers zero, whole words and distances that
        // push every source bit out.
        const int s = std::uniform_int_distribution<int>(0, 64 * n + 10)(rng);
        const BitMask src = randomMask(rng, 64 * n, 1, 0.5);
        const BitMask base = randomMask(rng, 64 * n, 1, 0.2);
        // Both start from base rather than from zero, so the test also shows that bits already set
        // survive.
        BitMask left = base, right = base;
        orShiftedLeft(left.row(0), src.row(0), n, s);
        orShiftedRight(right.row(0), src.row(0), n, s);
        for (int x = 0; x < 64 * n; ++x) {
            // Left means towards lower columns: with s = 3, source bit 10 lands on 7 in left and
            // on 13 in right.
            const bool fromLeft = x + s < 64 * n && src.test(x + s, 0);
            const bool fromRight = x - s >= 0 && src.test(x - s, 0);
            ASSERT_EQ(left.test(x, 0), base.test(x, 0) || fromLeft);
            ASSERT_EQ(right.test(x, 0), base.test(x, 0) || fromRight);
        }
    }
}

TEST(OuterBoundary, singlePixelGivesPlusRing)
{
    BitMask dot(1, 1);
    dot.set(0, 0);
    const BitMask ring = outerBoundary(dot);
    ASSERT_EQ(ring.width(), 3);
    ASSERT_EQ(ring.height(), 3);
    // Only the four edge neighbours belong to the ring; the corners stay clear, unlike in the
    // dilation, which sets all nine.
    EXPECT_EQ(ring.count(), 4);
    EXPECT_TRUE(ring.test(1, 0) && ring.test(0, 1) && ring.test(2, 1) && ring.test(1, 2));
}

TEST(OuterBoundary, matchesNeighbourDefinition)
{
    std::mt19937 rng(13);
    for (int iteration = 0; iteration < 60; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 140)(rng);
        const int height = std::uniform_int_distribution<int>(1, 12)(rng);
        const BitMask mask = randomMask(rng, width, height, 0.3);
        const BoolGrid m = toGrid(mask);
        const BitMask ring = outerBoundary(mask);
        ASSERT_TRUE(trailingBitsClear(ring));
        for (int v = 0; v < height + 2; ++v)
            for (int u = 0; u < width + 2; ++u) {
                // The ring is one pixel larger on each side, so its (0, 0) is the mask's (-1, -1).
                // BoolGrid reads false outside, which lets the neighbour tests run over the edge.
                const int x = u - 1, y = v - 1;
                const bool expected =
                    !m.at(x, y) && (m.at(x - 1, y) || m.at(x + 1, y) || m.at(x, y - 1) || m.at(x, y + 1));
                ASSERT_EQ(ring.test(u, v), expected) << u << "," << v;
            }
        const ContactHalo halo(mask);
        for (int v = 0; v < height + 2; ++v) {
            int count = 0;
            for (int u = 0; u < width + 2; ++u)
                count += ring.test(u, v);
            ASSERT_EQ(halo.rowCount[v], count);
            ASSERT_EQ(halo.column0[v], ring.test(0, v) ? 1 : 0);
            // This mask is the ring moved one column left, so column u holds ring column u + 1.
            // The ring has width + 2 columns, hence the last u is width.
            for (int u = 0; u < width + 1; ++u)
                ASSERT_EQ(halo.haloWithoutColumn0.test(u, v), ring.test(u + 1, v));
        }
        ASSERT_TRUE(trailingBitsClear(halo.haloWithoutColumn0));
    }
}

} // namespace
