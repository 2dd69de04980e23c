/*
 * Checks the free space that a FreeList keeps while rectangles are cut out of it: which blocks it
 * proposes for an item, how they are ordered, and what cuts and shrinking leave of them. A typical
 * test calls reset() for a single block, cuts with cutRect() and compares the remaining bounds. A
 * cut needs a successful firstPosition() before placeSprite(), because the search selects the
 * block that is cut.
 */
#include "FreeList.h"
#include "TestSprite.h"

#include <ClipperGeometry.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Polyvane::testing;

namespace {

// The item points at the sprite, so the sprite is declared first and both live in one object.
struct RectItem
{
    RectItem(int w, int h) : sprite({rectShape(0, 0, w, h)}), item(std::make_shared<const PolyPackerItem>(&sprite)) {}

    TestSprite sprite;
    std::shared_ptr<const PolyPackerItem> item;
};

QList<QRect> blockBounds(const FreeList& list)
{
    QList<QRect> bounds;
    for (const FreeList::BlockPointer& block : list.blocks())
        bounds.append(block->bounds);
    return bounds;
}

// Cuts a w x h rectangle at (x, y) out of the first block that takes it.
void cutRect(FreeList& list, int x, int y, int w, int h)
{
    const RectItem cut(w, h);
    // A failed assertion leaves only this helper; the calling test goes on with the uncut list.
    ASSERT_TRUE(list.firstPosition(cut.item));
    list.placeSprite(*cut.item, QPoint(x, y), 0);
}

} // namespace

TEST(FreeListTest, ResetHoldsOneBlockOfTheSheetInsetByThePadding)
{
    FreeList list;
    list.reset(100, 60, 5, false);
    ASSERT_EQ(list.blocks().size(), 1);
    const FreeList::BlockPointer block = list.blocks().first();
    // 100 - 2 x 5 = 90 wide and 60 - 2 x 5 = 50 high, which gives the area of 4500.
    EXPECT_EQ(block->bounds, QRect(5, 5, 90, 50));
    EXPECT_DOUBLE_EQ(block->area, 4500.0);
    EXPECT_EQ(block->toString(), "90x50 (4 vertices)");
    EXPECT_EQ(list.freeBlocksStatistics(),
              "Free blocks:  1, paths:  1, vertices:  4 (max/avg vertices per block:  4/  4)");
    EXPECT_EQ(FreeList().freeBlocksStatistics(),
              "Free blocks:  0, paths:  0, vertices:  0 (max/avg vertices per block:  0/  0)");
}

TEST(FreeListTest, ProposesBlocksByAreaAndBoundingSize)
{
    struct Case
    {
        int itemWidth, itemHeight;
        bool allowRotation;
        bool proposed;
    };
    // The block is 30 x 10.
    const Case cases[] = {
        {30, 10, false, true},  // equal area is enough
        {10, 30, true, true},   // fits turned
        {10, 30, false, false}, // too tall unturned
        {31, 5, true, false},   // small enough by area, too wide either way
        {20, 16, true, false},  // larger area
    };
    // The block offers 300 square pixels: 31 x 5 needs 155 and fails by width alone, while 20 x 16
    // needs 320.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemWidth << "x" << c.itemHeight << " rotation " << c.allowRotation);
        FreeList list;
        list.reset(30, 10, 0, c.allowRotation);
        const RectItem probe(c.itemWidth, c.itemHeight);
        EXPECT_EQ(!list.firstPosition(probe.item).isNull(), c.proposed);
        if (!c.proposed) {
            // A search without a hit ends one past the last block, here at index 1.
            EXPECT_EQ(list.currentIndex(), 1);
        }
    }
}

TEST(FreeListTest, NextPositionWalksOnToLargerBlocks)
{
    FreeList list;
    list.reset(100, 100, 0, false);
    // Leaves 40 x 100 and 50 x 100. The probe fits both, so the walk has to visit the smaller one
    // first.
    cutRect(list, 40, 0, 10, 100);
    ASSERT_EQ(blockBounds(list), (QList<QRect>{QRect(0, 0, 40, 100), QRect(50, 0, 50, 100)}));
    const RectItem probe(5, 5);
    EXPECT_EQ(list.firstPosition(probe.item), list.blocks()[0]);
    EXPECT_EQ(list.nextPosition(), list.blocks()[1]);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(list.nextPosition().isNull());
    EXPECT_EQ(list.currentIndex(), 2);
}

TEST(FreeListTest, CutsKeepBlocksInAreaThenXThenYOrder)
{
    struct Case
    {
        QRect cut;
        QList<QRect> blocks;
    };
    // Areas decide first: a cut at x 50 leaves 4000 on the right and 5000 on the left, so the
    // right block leads despite its larger x.
    const Case cases[] = {
        {QRect(40, 0, 10, 100), {QRect(0, 0, 40, 100), QRect(50, 0, 50, 100)}},
        {QRect(50, 0, 10, 100), {QRect(60, 0, 40, 100), QRect(0, 0, 50, 100)}},
        {QRect(45, 0, 10, 100), {QRect(0, 0, 45, 100), QRect(55, 0, 45, 100)}},  // equal areas: by x
        {QRect(0, 45, 100, 10), {QRect(0, 0, 100, 45), QRect(0, 55, 100, 45)}},  // equal areas and x: by y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut at " << c.cut.x() << "," << c.cut.y());
        FreeList list;
        list.reset(100, 100, 0, false);
        cutRect(list, c.cut.x(), c.cut.y(), c.cut.width(), c.cut.height());
        EXPECT_EQ(blockBounds(list), c.blocks);
    }
}

TEST(FreeListTest, CutInsideABlockLeavesAHoleAroundTheItem)
{
    FreeList list;
    list.reset(100, 100, 0, false);
    cutRect(list, 45, 45, 10, 10);
    ASSERT_EQ(list.blocks().size(), 1);
    const FreeList::BlockPointer block = list.blocks().first();
    ASSERT_EQ(block->paths.size(), 2u);
    // A hole runs the opposite way round to its outline, hence the negative area.
    EXPECT_LT(Clip::area(block->paths[1]), 0.0);
    // The simplified cut may only grow.
    Clip::Path64 item;
    makeRectPath(item, 45, 45, 10, 10);
    EXPECT_EQ(intersectionArea(block->paths, {item}), 0.0);
    // An upper bound of 9900 rather than an exact value, since the cut may take more than the
    // item.
    EXPECT_LE(block->area, 100.0 * 100.0 - 10.0 * 10.0);
    EXPECT_DOUBLE_EQ(block->area, pathsArea(block->paths));
    for (const Clip::Path64& path : block->paths)
        for (const Clip::Point64& p : path)
            EXPECT_TRUE(p.X % 10000 == 0 && p.Y % 10000 == 0);
}

TEST(FreeListTest, CutCoveringTheWholeBlockRemovesIt)
{
    FreeList list;
    list.reset(140, 100, 0, false);
    // Leaves a block of exactly 100 x 100 for the next cut to cover.
    cutRect(list, 100, 0, 40, 100);
    ASSERT_EQ(list.blocks().size(), 1);
    cutRect(list, 0, 0, 100, 100);
    EXPECT_TRUE(list.blocks().isEmpty());
}

TEST(FreeListTest, ShrinkClipsOnlyBlocksBeyondTheNewSizeAndNeverGrows)
{
    FreeList list;
    list.reset(100, 100, 0, false);
    cutRect(list, 0, 45, 100, 10);
    const QList<FreeList::BlockPointer> before = list.blocks();
    ASSERT_EQ(blockBounds(list), (QList<QRect>{QRect(0, 0, 100, 45), QRect(0, 55, 100, 45)}));

    // A size that is larger in one direction is ignored as a whole: height 50 would clip the block
    // at y 55, but width 120 exceeds 100.
    list.shrink(120, 50);
    list.shrink(100, 110);
    list.shrink(100, 100);
    EXPECT_EQ(list.blocks(), before);

    // The second block keeps 70 - 55 = 15 rows. The first ends at 45 and stays the same object,
    // not just an equal one.
    list.shrink(100, 70);
    EXPECT_EQ(list.blocks()[0], before[0]);
    EXPECT_EQ(blockBounds(list), (QList<QRect>{QRect(0, 0, 100, 45), QRect(0, 55, 100, 15)}));

    // Not re-sorted, and a block clipped away entirely stays as an empty one.
    list.shrink(100, 50);
    ASSERT_EQ(list.blocks().size(), 2);
    EXPECT_EQ(list.blocks()[0], before[0]);
    EXPECT_DOUBLE_EQ(list.blocks()[1]->area, 0.0);
    const RectItem probe(10, 10);
    EXPECT_EQ(list.firstPosition(probe.item), before[0]);
}

TEST(FreeListTest, ShrinkClipsToTheInsetSheet)
{
    FreeList list;
    list.reset(100, 100, 4, false);
    list.shrink(60, 100);
    // The inset of 4 applies on both sides of the new size: 60 - 8 = 52 and 100 - 8 = 92.
    EXPECT_EQ(blockBounds(list), (QList<QRect>{QRect(4, 4, 52, 92)}));
}
