/*
 * Checks how packing trials are planned without packing anything: the trial function handed to the
 * planner returns a default result, and the assertions read the plan alone. Sprites and a size
 * limit go through makeProblem, which yields usable sizes, a padded area and six sprite orders.
 * candidateWidths spreads widths around the square root of that area, initialSpecs crosses them
 * with the orders, and refineSpecs proposes follow-up trials from a best one. PlannerFixture owns
 * the sprites, so a problem made from them must not outlive it.
 */
#include "AbortJob.h"
#include "BasicSheetSizeConstraints.h"
#include "BestTrial.h"
#include "DummyLogListener.h"
#include "Error.h"
#include "PackableSprite.h"
#include "SheetSizePolicy.h"
#include "TestSprite.h"
#include "TrialPlanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Polyvane;
using Polyvane::testing::TestSprite;
using Polyvane::testing::rectShape;

namespace {

PackTrialResult noTrial(const PackProblem&, const TrialSpec&, const IAbortCheck*, const TrialCutoff&,
                        MaskMemoryBudget&)
{
    return PackTrialResult();
}

// In the initializer list the name options means the constructor parameter, while rect reads the
// member. Changing the member afterwards therefore reaches the sprites rect makes next but not the
// planner, which is why a test that changes it builds a second fixture.
struct PlannerFixture
{
    explicit PlannerFixture(const PackOptions& options = PackOptions(), bool powerOfTwo = false)
        : options(options), planner(options, &abortJob, &listener, 0, noTrial),
          constraints(false, powerOfTwo, QSize(), 1), policy(&constraints, options.borderPadding, QSize(4096, 4096))
    {
    }

    // A prepared filled rectangle (or an empty sprite for a zero size).
    const PackableSprite* rect(int w, int h)
    {
        // A zero width or height leaves the shape list empty, which is how the tests get a sprite
        // with nothing to pack. The returned pointer stays valid while more sprites are added,
        // because the vectors move only their unique_ptr elements, not the objects.
        QList<PolyShape> shapes;
        if (w > 0 && h > 0)
            shapes.append(rectShape(0, 0, w, h));
        sprites.push_back(std::make_unique<TestSprite>(shapes));
        packables.push_back(std::make_unique<PackableSprite>(sprites.back().get(), options.shapePadding,
                                                             options.allowRotation, options.quarterTurnDirection,
                                                             options.allRotations));
        return packables.back().get();
    }

    PackOptions options;
    AbortJob abortJob;
    DummyLogListener listener{false};
    TrialPlanner planner;
    BasicSheetSizeConstraints constraints;
    SheetSizePolicy policy;
    // Declared before packables, so it is destroyed after them: each PackableSprite was built from
    // a raw pointer to the TestSprite at the same index.
    std::vector<std::unique_ptr<TestSprite>> sprites;
    std::vector<std::unique_ptr<PackableSprite>> packables;
};

// Sets just the numbers the width tests vary. Sprites and orders stay as a default PackProblem has
// them, so the result goes to candidateWidths and not to a check that reads the orders.
PackProblem bareProblem(double area, int maxWidth, int minimumSheetWidth, int maxHeight = 1000)
{
    PackProblem problem;
    problem.totalArea = area;
    problem.maxWidth = maxWidth;
    problem.maxHeight = maxHeight;
    problem.minimumSheetWidth = minimumSheetWidth;
    return problem;
}

TEST(TrialPlanner, sixSpriteOrders)
{
    PlannerFixture f;
    // The shapes are picked so that one key disagrees with the rest: 10 x 40 leads by five keys
    // and 30 x 5 leads by width alone, so the order at index 3 is the only reversed one.
    const PackableSpriteList sprites{f.rect(10, 40), f.rect(30, 5)};
    const PackProblem problem = f.planner.makeProblem(sprites, QSize(100, 100));
    using Order = std::vector<std::size_t>;
    // Keys: area 400/150; long side 40/30; height 40/5; width 10/30; perimeter 50/35; pixels 400/150.
    const std::vector<Order> expected{{0, 1}, {0, 1}, {0, 1}, {1, 0}, {0, 1}, {0, 1}};
    EXPECT_EQ(problem.orders, expected);
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t j = 0; j < 2; ++j)
            EXPECT_EQ(problem.orderedSprites[k][j], sprites[problem.orders[k][j]]);
}

TEST(TrialPlanner, equalKeysKeepInputOrderAndEmptySpritesComeLast)
{
    PlannerFixture f;
    // Both 8 x 8 squares beat 3 x 2 by each key, so the six orders must agree. The squares at 1
    // and 3 tie and keep their input order, as do the empty sprites at 0 and 4, even though one of
    // those came first in the input.
    const PackableSpriteList sprites{f.rect(0, 0), f.rect(8, 8), f.rect(3, 2), f.rect(8, 8), f.rect(0, 0)};
    const PackProblem problem = f.planner.makeProblem(sprites, QSize(100, 100));
    for (const std::vector<std::size_t>& order : problem.orders)
        EXPECT_EQ(order, (std::vector<std::size_t>{1, 3, 2, 0, 4}));
}

// Where a set joins an order is where its first sprite stands once the set is added after the
// problem's sprites, ties and empty sprites included.
TEST(TrialPlanner, joinIndexIsWhereAJoiningSetsFirstSpriteStands)
{
    PlannerFixture f;
    const PackableSpriteList own{f.rect(10, 40), f.rect(30, 5), f.rect(8, 8), f.rect(0, 0), f.rect(20, 20)};
    // For example, the 8 x 8 set ties with the problem's own 8 x 8. By area the own sprites stand
    // as 400, 400, 150, 64, 0, and the newcomer goes behind its equal but ahead of the empty
    // sprite, at index 4.
    const std::vector<PackableSpriteList> joining{
        {f.rect(12, 12), f.rect(50, 2)}, {f.rect(8, 8)}, {f.rect(1, 1)},
        {f.rect(0, 0)},                  {f.rect(20, 20), f.rect(5, 5)}, {}};
    const PackProblem problem = f.planner.makeProblem(own, QSize(100, 100));
    for (std::size_t j = 0; j < joining.size(); ++j) {
        PackableSpriteList together = own;
        together.insert(together.end(), joining[j].begin(), joining[j].end());
        const PackProblem joined = f.planner.makeProblem(together, QSize(100, 100));
        for (int order = 0; order < TrialPlanner::orderCount; ++order) {
            SCOPED_TRACE("set " + std::to_string(j) + ", order " + std::to_string(order));
            const std::vector<std::size_t>& indices = joined.orders[std::size_t(order)];
            // Indices from own.size() upwards belong to the joining set. For the empty set nothing
            // matches, the search stops at the end, and the expected join index is the number of
            // the problem's own sprites, 5.
            const auto first = std::find_if(indices.begin(), indices.end(),
                                            [&own](std::size_t index) { return index >= own.size(); });
            EXPECT_EQ(TrialPlanner::joinIndex(problem, order, joining[j]), std::size_t(first - indices.begin()));
        }
    }
}

TEST(TrialPlanner, problemSizesAndBounds)
{
    PackOptions options;
    options.shapePadding = 2;
    options.borderPadding = 3;
    options.allowRotation = true;
    options.allRotations = true;
    PlannerFixture f(options);
    const PackableSpriteList sprites{f.rect(10, 40), f.rect(30, 5), f.rect(0, 0)};
    const PackProblem problem = f.planner.makeProblem(sprites, QSize(200, 100));
    // The border is taken off on both sides: 200 - 2 x 3 = 194 and 100 - 2 x 3 = 94.
    EXPECT_EQ(problem.maxWidth, 194);
    EXPECT_EQ(problem.maxHeight, 94);
    EXPECT_DOUBLE_EQ(problem.totalArea, 12.0 * 42.0 + 32.0 * 7.0);
    EXPECT_DOUBLE_EQ(TrialPlanner::paddedArea(2, sprites), problem.totalArea);
    // The 10 is the larger of the two short sides, 10 and 5, without padding, since rotation lets
    // a sprite stand on its narrow side. The 44 is the longest side, 40, with the padding of 2 at
    // both ends.
    EXPECT_EQ(problem.minimumSheetWidth, 10);
    EXPECT_EQ(problem.maxVariantExtent, 44);

    // Only a positive fixed side replaces the limit: the width becomes 64 - 6 = 58, while the
    // height of 0 leaves 100 - 6 = 94 in force. The sprites still belong to f, which outlives this
    // second fixture's use of them.
    f.options.fixedSize = QSize(64, 0);
    PlannerFixture fixed(f.options);
    const PackProblem fixedProblem = fixed.planner.makeProblem(sprites, QSize(200, 100));
    EXPECT_EQ(fixedProblem.maxWidth, 58);
    EXPECT_EQ(fixedProblem.maxHeight, 94);
}

TEST(TrialPlanner, candidateWidthTable)
{
    PlannerFixture f;
    // An area of 10000 has the root 100, and the spread runs from a quarter to four times that, 25
    // to 400, in 24 steps of equal ratio, about 1.128, rounded to whole numbers. Widths outside
    // the limits are clamped and then merged: with a minimum of 200, the eighteen steps up to 194
    // collapse into one 200. With no area the spread collapses to the smallest width, 1.
    const struct
    {
        const char* name;
        PackProblem problem;
        std::vector<int> widths;
    } cases[] = {
        {"geometric spread",
         bareProblem(10000, 1000, 0),
         {25, 28, 32, 36, 40, 46, 52, 58, 66, 74, 83, 94, 106, 120, 135, 152, 172, 194, 219, 247, 279, 314, 355, 400}},
        {"minimum sheet width merges the narrow ones",
         bareProblem(10000, 1000, 200),
         {200, 219, 247, 279, 314, 355, 400}},
        {"maximum width below every candidate", bareProblem(10000, 20, 0), {20}},
        {"maximum width cuts the wide ones", bareProblem(10000, 100, 0),
         {25, 28, 32, 36, 40, 46, 52, 58, 66, 74, 83, 94, 100}},
        {"no area", bareProblem(0, 1000, 0), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.planner.candidateWidths(c.problem, f.policy), c.widths);
    }
}

TEST(TrialPlanner, aMaskLongerThanEveryWidthAddsTheWidestWidthOfItsSheet)
{
    PackOptions options;
    options.borderPadding = 8;
    PlannerFixture powerOfTwo(options, true);
    PlannerFixture exact(options);
    PackProblem problem = bareProblem(10000, 3000, 0);
    // The spread ends at 400, too narrow for a mask of 1200. With the border the sheet needs 1200
    // + 16 = 1216, which a power-of-two policy raises to 2048, so the extra 25th width is the 2032
    // usable there. Without that rule the mask's own width is enough.
    problem.widestMask = 1200;
    std::vector<int> widths = powerOfTwo.planner.candidateWidths(problem, powerOfTwo.policy);
    ASSERT_EQ(widths.size(), 25u);
    EXPECT_EQ(widths.back(), 2048 - 2 * 8);
    EXPECT_EQ(exact.planner.candidateWidths(problem, exact.policy).back(), 1200);
    // A spread width takes it already, or no allowed sheet does.
    for (const int widestMask : {400, 3001}) {
        problem.widestMask = widestMask;
        widths = powerOfTwo.planner.candidateWidths(problem, powerOfTwo.policy);
        EXPECT_EQ(widths.size(), 24u) << widestMask;
        EXPECT_EQ(widths.back(), 400) << widestMask;
    }
}

TEST(TrialPlanner, initialSpecsAreWidthMajor)
{
    PackOptions options;
    options.shapePadding = 1;
    options.borderPadding = 2;
    options.placementGrid = 4;
    options.requireAllPlaced = true;
    PlannerFixture f(options);
    const PackableSpriteList sprites{f.rect(60, 60), f.rect(30, 20)};
    const PackProblem problem = f.planner.makeProblem(sprites, QSize(1000, 150));
    const std::vector<TrialSpec> specs = f.planner.initialSpecs(problem, f.policy);
    const std::vector<int> widths = f.planner.candidateWidths(problem, f.policy);
    ASSERT_EQ(specs.size(), widths.size() * 6);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const TrialSpec& trialSpec = specs[i];
        // Six consecutive specs share a width and differ in order, so i / 6 picks the width and i
        // % 6 the order.
        EXPECT_EQ(trialSpec.width, widths[i / 6]);
        EXPECT_EQ(trialSpec.orderIndex, int(i % 6));
        EXPECT_EQ(trialSpec.maxHeight, 146);
        // The estimate allows a tenth more than the padded area: 4372 x 1.1 / 60 = 80.15, rounded
        // up to 81. The cap is the usable height, 150 - 2 x 2 = 146.
        EXPECT_EQ(trialSpec.estimatedHeight, std::min(146, int(std::ceil(problem.totalArea * 1.1 / trialSpec.width))));
        EXPECT_LE(trialSpec.estimatedHeight, trialSpec.maxHeight);
        EXPECT_EQ(trialSpec.shapePadding, 1);
        EXPECT_EQ(trialSpec.borderPadding, 2);
        EXPECT_EQ(trialSpec.placementGrid, 4);
        EXPECT_TRUE(trialSpec.requireAllPlaced);
    }
    // Padded area 61 x 61 + 31 x 21 = 4372; the narrowest useful width is the 60 of the square.
    EXPECT_EQ(specs.front().width, 60);
    EXPECT_EQ(specs.front().estimatedHeight, 81);
}

TEST(TrialPlanner, noSpecsWithoutSpritesOrRoom)
{
    PlannerFixture f;
    const PackableSpriteList sprites{f.rect(4, 4)};
    EXPECT_TRUE(f.planner.initialSpecs(f.planner.makeProblem({}, QSize(100, 100)), f.policy).empty());
    EXPECT_TRUE(f.planner.initialSpecs(f.planner.makeProblem(sprites, QSize(0, 100)), f.policy).empty());
    EXPECT_TRUE(f.planner.initialSpecs(f.planner.makeProblem(sprites, QSize(100, 0)), f.policy).empty());
    PackOptions bordered;
    // A border of 50 on both sides uses up the whole width of 100, so no room is left although the
    // height still has 200.
    bordered.borderPadding = 50;
    PlannerFixture g(bordered);
    EXPECT_TRUE(g.planner.initialSpecs(g.planner.makeProblem(sprites, QSize(100, 300)), g.policy).empty());
}

TEST(TrialPlanner, onlyEmptySpritesGiveOneSpecWidth)
{
    PlannerFixture f;
    // Unlike a problem without sprites, one with only empty sprites still gets specs: the zero
    // area gives the single width 1, crossed with the six orders.
    const PackableSpriteList sprites{f.rect(0, 0), f.rect(0, 0)};
    const std::vector<TrialSpec> specs =
        f.planner.initialSpecs(f.planner.makeProblem(sprites, QSize(100, 100)), f.policy);
    ASSERT_EQ(specs.size(), 6u);
    for (const TrialSpec& trialSpec : specs) {
        EXPECT_EQ(trialSpec.width, 1);
        EXPECT_EQ(trialSpec.estimatedHeight, 0);
    }
}

TEST(TrialPlanner, fixedWidthGivesSixSpecsAtTheMaximum)
{
    PackOptions options;
    // The -1 leaves the height free. The fixed width of 512 less 2 x 6 gives 500, and no narrower
    // widths are spread below it.
    options.fixedSize = QSize(512, -1);
    options.borderPadding = 6;
    PlannerFixture f(options);
    const PackableSpriteList sprites{f.rect(10, 10), f.rect(20, 4)};
    const std::vector<TrialSpec> specs =
        f.planner.initialSpecs(f.planner.makeProblem(sprites, QSize(2048, 2048)), f.policy);
    ASSERT_EQ(specs.size(), 6u);
    for (const TrialSpec& trialSpec : specs)
        EXPECT_EQ(trialSpec.width, 500);
}

TEST(TrialPlanner, refineSpecs)
{
    for (const bool requireAll : {false, true}) {
        PackOptions options;
        options.requireAllPlaced = requireAll;
        PlannerFixture f(options);
        const PackableSpriteList sprites{f.rect(10, 10)};
        const PackProblem problem = f.planner.makeProblem(sprites, QSize(300, 300));
        BestTrial best;
        // The best trial is narrower than the maximum of 300, so a retry at full width is
        // proposed: in the winning order 4 alone, or in all six orders when every sprite must be
        // placed. Once the best trial itself has width 300, nothing is left to refine.
        best.trialSpec = f.planner.makeSpec(problem, 120, 4);
        const std::vector<TrialSpec> refined = f.planner.refineSpecs(problem, best);
        ASSERT_EQ(refined.size(), requireAll ? 6u : 1u);
        for (std::size_t i = 0; i < refined.size(); ++i) {
            EXPECT_EQ(refined[i].width, 300);
            EXPECT_EQ(refined[i].orderIndex, requireAll ? int(i) : 4);
        }
        best.trialSpec.width = 300;
        EXPECT_TRUE(f.planner.refineSpecs(problem, best).empty());
    }
}

} // namespace
