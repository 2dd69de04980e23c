#include "MaskGeometry.h"
#include "MaskMemoryBudget.h"
#include "PackableSprite.h"
#include "SheetMask.h"
#include "TestSprite.h"
#include "TrialPacker.h"
#include "TrialSnapshotStore.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Polyvane;
using Polyvane::testing::TestSprite;
using Polyvane::testing::rectShape;

namespace {

struct SnapshotFixture
{
    PackableSpriteList rects(const std::vector<QSize>& sizes)
    {
        PackableSpriteList list;
        for (const QSize size : sizes) {
            const QList<PolyShape> shapes{rectShape(0, 0, size.width(), size.height())};
            sources.push_back(std::make_unique<TestSprite>(shapes));
            prepared.push_back(std::make_unique<PackableSprite>(sources.back().get(), 0, true, 0, false));
            list.push_back(prepared.back().get());
        }
        return list;
    }

    PackTrialResult run(const PackableSpriteList& order, const TrialSpec& trialSpec, TrialSnapshotStore* store,
                        std::vector<std::size_t> snapshotPoints = {})
    {
        TrialPacker packer(order, trialSpec, nullptr, TrialCutoff(), memory, PackGoal::AnyComplete, store,
                           std::move(snapshotPoints));
        return packer.run();
    }

    std::vector<std::unique_ptr<TestSprite>> sources;
    std::vector<std::unique_ptr<PackableSprite>> prepared;
    MaskMemoryBudget memory{0};
};

TrialSpec trialSpecOf(int width, int maxHeight, int estimatedHeight)
{
    TrialSpec trialSpec;
    trialSpec.width = width;
    trialSpec.maxHeight = maxHeight;
    trialSpec.estimatedHeight = estimatedHeight;
    trialSpec.requireAllPlaced = true;
    return trialSpec;
}

void expectSameResult(const PackTrialResult& a, const PackTrialResult& b)
{
    EXPECT_EQ(a.placements, b.placements);
    EXPECT_EQ(a.placedCount, b.placedCount);
    EXPECT_EQ(a.usedWidth, b.usedWidth);
    EXPECT_EQ(a.usedHeight, b.usedHeight);
    EXPECT_EQ(a.aborted, b.aborted);
    EXPECT_EQ(a.cutOff, b.cutOff);
}

} // namespace

// A trial over the same leading sprites as an earlier one takes over the state the earlier one kept
// where their sprites part, whatever rows either mask started with, and ends exactly as a trial from
// an empty sheet does; a trial of another kind starts afresh.
TEST(TrialSnapshot, continuedTrialEndsLikeAFreshOne)
{
    struct Case
    {
        const char* name;
        TrialSpec first;
        TrialSpec second;
        std::vector<QSize> secondTail;
        std::size_t resumed;
    };
    // The flat strip only fits standing; it makes every mask as wide in words as the largest square.
    const std::vector<QSize> lead{{30, 20}, {25, 25}, {80, 6}, {40, 12}, {18, 33}, {22, 22}, {35, 9}};
    const std::vector<QSize> firstTail{{20, 20}, {14, 6}};
    const std::vector<QSize> fits{{16, 16}, {10, 28}, {8, 8}};
    const std::vector<QSize> tooMany{{60, 60}, {60, 60}, {60, 60}};
    const std::vector<QSize> oneTooWide{{12, 12}, {90, 90}};
    const std::vector<Case> cases{
        {"same kind", trialSpecOf(64, 200, 40), trialSpecOf(64, 200, 40), fits, lead.size()},
        {"larger estimate", trialSpecOf(64, 200, 10), trialSpecOf(64, 200, 90), fits, lead.size()},
        {"smaller estimate", trialSpecOf(64, 200, 190), trialSpecOf(64, 200, 10), fits, lead.size()},
        {"other width", trialSpecOf(64, 200, 40), trialSpecOf(70, 200, 40), fits, 0},
        {"other maximum height", trialSpecOf(64, 200, 40), trialSpecOf(64, 210, 40), fits, 0},
        {"rest needs more than the sheet", trialSpecOf(64, 200, 40), trialSpecOf(64, 200, 40), tooMany, lead.size()},
        {"rest does not fit", trialSpecOf(64, 200, 40), trialSpecOf(64, 200, 40), oneTooWide, lead.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotFixture f;
        const PackableSpriteList leading = f.rects(lead);
        PackableSpriteList first = leading;
        for (const PackableSprite* sprite : f.rects(firstTail))
            first.push_back(sprite);
        PackableSpriteList second = leading;
        for (const PackableSprite* sprite : f.rects(c.secondTail))
            second.push_back(sprite);

        TrialSnapshotStore store(qint64(1) << 30);
        const PackTrialResult firstAlone = f.run(first, c.first, nullptr);
        expectSameResult(f.run(first, c.first, &store, {leading.size()}), firstAlone);
        ASSERT_GT(store.byteSize(), 0);
        const PackTrialResult secondContinued = f.run(second, c.second, &store);
        EXPECT_EQ(store.resumedSprites(), qint64(c.resumed));
        expectSameResult(secondContinued, f.run(second, c.second, nullptr));
    }
}

// A kept state holds the free cells of its rows, not the run levels and block stages a trial
// derives from them: a fraction of the mask's memory, which the first pack of a process pays for
// page by page.
TEST(TrialSnapshot, keptStateTakesAFractionOfItsMasksMemory)
{
    SnapshotFixture f;
    const PackableSpriteList order = f.rects({{300, 40}, {120, 90}, {200, 30}, {90, 90}, {60, 20}});
    const TrialSpec trialSpec = trialSpecOf(400, 1000, 300);
    TrialSnapshotStore store(qint64(1) << 30);
    f.run(order, trialSpec, &store, {order.size() - 1});
    const MaskGeometry geometry = MaskGeometry::fromSprites(order, trialSpec);
    const std::shared_ptr<const TrialSnapshot> kept =
        store.longestPrefix(TrialSnapshot::Kind::of(trialSpec, geometry), order);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->sprites.size(), order.size() - 1);
    SheetMask whole(geometry);
    whole.growTo(kept->cells.rows.rows());
    EXPECT_LT(3 * kept->byteSize(), whole.memoryUsage());
}

// A narrower trial over the same leading sprites continues from a wider trial's state when the
// wider one decided alike at its width and their masks share a layout, and ends as a trial from an
// empty sheet does; at other widths it starts afresh.
TEST(TrialSnapshot, narrowerTrialContinuesWhereTheWiderOneDecidedAlike)
{
    SnapshotFixture f;
    const PackableSpriteList leading = f.rects({{30, 20}, {25, 25}, {40, 12}, {18, 33}, {22, 22}, {35, 9}, {12, 12}});
    PackableSpriteList first = leading;
    for (const PackableSprite* sprite : f.rects({{20, 20}, {14, 6}}))
        first.push_back(sprite);
    PackableSpriteList second = leading;
    for (const PackableSprite* sprite : f.rects({{16, 16}, {10, 28}, {8, 8}, {6, 30}}))
        second.push_back(sprite);
    // The leading sprites span less than the wide sheet, so narrower sheets down to their span
    // decide alike where scoring does not reach the narrower edge.
    const TrialSpec wide = trialSpecOf(250, 200, 40);
    const TrialSnapshot::Kind wideKind = TrialSnapshot::Kind::of(wide, MaskGeometry::fromSprites(first, wide));
    int continuing = 0;
    int afresh = 0;
    for (int width = 60; width < wide.width; ++width) {
        SCOPED_TRACE(width);
        TrialSnapshotStore store(qint64(1) << 30);
        f.run(first, wide, &store, {leading.size()});
        const std::shared_ptr<const TrialSnapshot> stored = store.longestPrefix(wideKind, leading);
        ASSERT_NE(stored, nullptr);
        const TrialSpec narrower = trialSpecOf(width, 200, 40);
        const TrialSnapshot::Kind kind = TrialSnapshot::Kind::of(narrower, MaskGeometry::fromSprites(second, narrower));
        const bool continues = stored->result.alikeWidths.contains(width) && kind.stride == wideKind.stride;
        (continues ? continuing : afresh) += 1;
        const qint64 resumedBefore = store.resumedSprites();
        const PackTrialResult continued = f.run(second, narrower, &store);
        EXPECT_EQ(store.resumedSprites() - resumedBefore, continues ? qint64(leading.size()) : 0);
        expectSameResult(continued, f.run(second, narrower, nullptr));
    }
    EXPECT_GT(continuing, 10);
    EXPECT_GT(afresh, 10);
}

// The store keeps the states last used within its limit and forgets all of them when cleared.
TEST(TrialSnapshot, storeDropsTheLeastRecentlyUsedStates)
{
    SnapshotFixture f;
    const PackableSpriteList sprites = f.rects({{10, 10}, {10, 10}, {10, 10}, {10, 10}});
    const TrialSpec trialSpec = trialSpecOf(32, 64, 32);
    // One state taken after each of the first three sprites, in a store that holds just two.
    TrialSnapshotStore probe(qint64(1) << 30);
    f.run(sprites, trialSpec, &probe, {1});
    const qint64 oneState = probe.byteSize();
    TrialSnapshotStore store(2 * oneState + oneState / 2);
    for (std::size_t point : {1, 2, 3})
        f.run(sprites, trialSpec, &store, {point});
    const TrialSnapshot::Kind kind = TrialSnapshot::Kind::of(trialSpec, MaskGeometry::fromSprites(sprites, trialSpec));
    // The state after one sprite went first; asking for it now finds nothing.
    EXPECT_EQ(store.longestPrefix(kind, PackableSpriteList(sprites.begin(), sprites.begin() + 1)), nullptr);
    const std::shared_ptr<const TrialSnapshot> longest = store.longestPrefix(kind, sprites);
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->sprites.size(), 3u);
    store.clear();
    EXPECT_EQ(store.byteSize(), 0);
    EXPECT_EQ(store.longestPrefix(kind, sprites), nullptr);
    // A state larger than the whole store is not kept.
    TrialSnapshotStore tiny(oneState / 2);
    f.run(sprites, trialSpec, &tiny, {1});
    EXPECT_EQ(tiny.byteSize(), 0);
}
