/*
 * Runs single packing trials on small rectangles and checks what is placed and why a trial ends.
 * The fixture owns the sprites, the memory budget and the shared best cost, and builds a new
 * packer for each run. Trials can end through a missing fit, a cutoff against the best cost, an
 * abort or an exhausted budget, and the result flags must tell these apart.
 */
#include "AbortJob.h"
#include "BasicSheetSizeConstraints.h"
#include "Error.h"
#include "MaskMemoryBudget.h"
#include "PackableSprite.h"
#include "SheetSizePolicy.h"
#include "TestSprite.h"
#include "TrialPacker.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Polyvane;
using Polyvane::testing::TestSprite;
using Polyvane::testing::rectShape;

namespace {

// Sprites in a chosen order, built without rotation.
struct TrialFixture
{
    // A width or height of zero gives a sprite without shapes. Raw pointers to the sprites are
    // handed on, so each is held by a unique_ptr, which keeps its address fixed while the vectors
    // grow.
    const PackableSprite* rect(int w, int h)
    {
        QList<PolyShape> shapes;
        if (w > 0 && h > 0)
            shapes.append(rectShape(0, 0, w, h));
        sources.push_back(std::make_unique<TestSprite>(shapes));
        prepared.push_back(std::make_unique<PackableSprite>(sources.back().get(), 0, false, 0, false));
        order.push_back(prepared.back().get());
        return prepared.back().get();
    }

    TrialSpec trialSpec(int width, int maxHeight, bool requireAllPlaced = false) const
    {
        TrialSpec trialSpec;
        trialSpec.width = width;
        trialSpec.maxHeight = maxHeight;
        // The estimate is at most 8, so a trial can use more rows than estimated, such as the 9 in
        // placesRowsWithinItsWidth.
        trialSpec.estimatedHeight = std::min(maxHeight, 8);
        trialSpec.requireAllPlaced = requireAllPlaced;
        return trialSpec;
    }

    PackTrialResult run(const TrialSpec& trialSpec, const TrialCutoff& cutoff = {}, const IAbortCheck* abort = nullptr,
                        PackGoal goal = PackGoal::Best)
    {
        TrialPacker packer(order, trialSpec, abort, cutoff, memory, goal);
        return packer.run();
    }

    // Member order matters: sources outlive the prepared sprites built from them, and constraints,
    // policy and best are declared before the members that take their addresses.
    std::vector<std::unique_ptr<TestSprite>> sources;
    std::vector<std::unique_ptr<PackableSprite>> prepared;
    PackableSpriteList order;
    // A budget of 0 sets no limit here: trials run on it and still record a peak above zero.
    MaskMemoryBudget memory{0};
    BasicSheetSizeConstraints constraints{false, false, QSize(), 1};
    SheetSizePolicy policy{&constraints, 0, QSize(1000, 1000)};
    std::atomic<qint64> best{std::numeric_limits<qint64>::max()};
    TrialCutoff shared{&best, &policy};
};

TEST(TrialPacker, emptySpritesArePlacedAtTheOrigin)
{
    TrialFixture f;
    f.rect(0, 0);
    f.rect(0, 0);
    const PackTrialResult result = f.run(f.trialSpec(10, 10));
    EXPECT_EQ(result.placedCount, 2);
    EXPECT_EQ(result.placements, (std::vector<TrialPlacement>(2, TrialPlacement{true, 0, 0, 0})));
    EXPECT_EQ(result.usedWidth, 0);
    EXPECT_EQ(result.usedHeight, 0);
    EXPECT_FALSE(result.cutOff);
    EXPECT_FALSE(result.aborted);
}

TEST(TrialPacker, placesRowsWithinItsWidth)
{
    TrialFixture f;
    for (int i = 0; i < 6; ++i)
        f.rect(4, 3);
    // Two sprites of width 4 fit side by side in 9, using 8. Six of them therefore need three rows
    // of height 3.
    const PackTrialResult result = f.run(f.trialSpec(9, 100));
    EXPECT_EQ(result.placedCount, 6);
    EXPECT_EQ(result.usedWidth, 8);
    EXPECT_EQ(result.usedHeight, 9);
    for (const TrialPlacement& placement : result.placements) {
        EXPECT_TRUE(placement.placed);
        EXPECT_LE(placement.x + 4, 9);
    }
}

TEST(TrialPacker, failedSpriteWithoutCutoffGoesOnOrStopsWhenAllAreRequired)
{
    TrialFixture f;
    f.rect(5, 5);
    f.rect(20, 5);
    f.rect(5, 5);
    // The second sprite is wider than the sheet and can never fit. This run skips it and still
    // places the third, while the one that requires all sprites stops there without counting as
    // cut off.
    const PackTrialResult goesOn = f.run(f.trialSpec(10, 50));
    EXPECT_EQ(goesOn.placedCount, 2);
    EXPECT_FALSE(goesOn.placements[1].placed);
    EXPECT_TRUE(goesOn.placements[2].placed);
    EXPECT_FALSE(goesOn.cutOff);

    const PackTrialResult stops = f.run(f.trialSpec(10, 50, true));
    EXPECT_EQ(stops.placedCount, 1);
    EXPECT_FALSE(stops.placements[2].placed);
    EXPECT_FALSE(stops.cutOff);
    EXPECT_FALSE(stops.aborted);
}

// A trial of which only a complete result counts ends as soon as the pixels of the sprites left
// exceed the cells that stamps can still take; one that fits places exactly what a full trial places.
TEST(TrialPacker, completeOnlyTrialEndsOnceTheSpritesLeftCannotFit)
{
    struct Case
    {
        int maxHeight;
        int fullPlaced;
        int completeOnlyPlaced;
    };
    // Three 10 x 10 squares on a sheet 10 wide: 300 pixels.
    for (const auto& [maxHeight, fullPlaced, completeOnlyPlaced] : {Case{25, 2, 0}, Case{30, 3, 3}, Case{29, 2, 0}}) {
        SCOPED_TRACE(maxHeight);
        TrialFixture f;
        for (int i = 0; i < 3; ++i)
            f.rect(10, 10);
        const PackTrialResult full = f.run(f.trialSpec(10, maxHeight, true));
        const PackTrialResult completeOnly =
            f.run(f.trialSpec(10, maxHeight, true), {}, nullptr, PackGoal::BestComplete);
        EXPECT_EQ(full.placedCount, fullPlaced);
        EXPECT_EQ(completeOnly.placedCount, completeOnlyPlaced);
        EXPECT_FALSE(completeOnly.cutOff);
        if (fullPlaced == 3) {
            EXPECT_EQ(completeOnly.usedHeight, full.usedHeight);
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(completeOnly.placements[i].y, full.placements[i].y) << i;
        }
    }
}

TEST(TrialPacker, failedSpriteIsCutOffOnceAnotherTrialIsComplete)
{
    for (const bool failLast : {false, true}) {
        TrialFixture f;
        f.rect(5, 5);
        if (failLast)
            f.rect(5, 5);
        f.rect(20, 5);
        if (!failLast)
            f.rect(5, 5);
        // A finite best means some trial was complete. It is set far above the cost of this small
        // sheet, so the failed sprite, not the cost, triggers the cutoff.
        f.best = 1000000;
        const PackTrialResult result = f.run(f.trialSpec(10, 50), f.shared);
        EXPECT_TRUE(result.cutOff);
        // Sprites ahead of the one that fails stay counted: two when it comes last, otherwise one.
        EXPECT_EQ(result.placedCount, failLast ? 2 : 1);
        EXPECT_EQ(f.best.load(), 1000000) << "an incomplete trial offers nothing";
    }
}

TEST(TrialPacker, equalCostGoesOnAndHigherCostIsCutOff)
{
    TrialFixture f;
    for (int i = 0; i < 4; ++i)
        f.rect(5, 4);
    const PackTrialResult alone = f.run(f.trialSpec(10, 50));
    const qint64 cost = f.policy.cost(QSize(alone.usedWidth, alone.usedHeight));
    // Two sprites of 5 x 4 share each row, so four fill 10 x 8 and cost 80. A best of 80 lets the
    // trial finish, and 79 cuts it off.
    EXPECT_EQ(cost, 10 * 8);

    f.best = cost;
    const PackTrialResult equal = f.run(f.trialSpec(10, 50), f.shared);
    EXPECT_FALSE(equal.cutOff);
    EXPECT_EQ(equal.placements, alone.placements);
    EXPECT_EQ(f.best.load(), cost);

    f.best = cost - 1;
    EXPECT_TRUE(f.run(f.trialSpec(10, 50), f.shared).cutOff);

    // Clearing the best shows that the finished trial itself writes 80 to the shared cell.
    f.best = std::numeric_limits<qint64>::max();
    EXPECT_FALSE(f.run(f.trialSpec(10, 50), f.shared).cutOff);
    EXPECT_EQ(f.best.load(), cost) << "a complete trial offers its cost";
}

TEST(TrialPacker, abortBeforeTheFirstSpriteStopsAtOnce)
{
    TrialFixture f;
    f.rect(5, 5);
    AbortJob abort;
    abort.abort();
    const PackTrialResult result = f.run(f.trialSpec(10, 50), {}, &abort);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.placedCount, 0);
}

TEST(TrialPacker, maskMemoryIsBookedWhileTheTrialRunsAndCappedByTheBudget)
{
    TrialFixture f;
    for (int i = 0; i < 40; ++i)
        f.rect(7, 5);
    f.run(f.trialSpec(20, 1000));
    EXPECT_EQ(f.memory.used(), 0);
    const qint64 peak = f.memory.peak();
    EXPECT_GT(peak, 0);

    // One unit below the measured peak must fail and the peak itself must be enough, so the
    // booking has to be the same for each run of the same trial.
    MaskMemoryBudget tight(peak - 1);
    {
        // The inner block destroys the packer before used() is read, so memory still booked when
        // the exception left run() has been given back by then.
        TrialPacker packer(f.order, f.trialSpec(20, 1000), nullptr, {}, tight);
        EXPECT_THROW(packer.run(), std::bad_alloc);
    }
    EXPECT_EQ(tight.used(), 0);
    MaskMemoryBudget exact(peak);
    TrialPacker packer(f.order, f.trialSpec(20, 1000), nullptr, {}, exact);
    EXPECT_EQ(packer.run().placedCount, 40);
}

} // namespace
