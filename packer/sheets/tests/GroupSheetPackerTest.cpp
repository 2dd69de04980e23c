/*
 * Tests which sets the group sheet packer chooses for a sheet and where it puts them.
 * ScriptedGroupPacker replaces the packing steps with a predicate and records each question, so
 * the tests can compare the exact sequence of attempts. Other tests pack for real and compare the
 * result with chooseWithoutShortcuts(), a plain reference, or with a run on another number of
 * threads. Results are compared by sprite address, so both sides must be built from the same
 * sprites.
 */
#include "GeneratedSprites.h"
#include "PlacementCheck.h"
#include "SheetScene.h"

#include <Error.h>
#include <GroupSheetPacker.h>
#include <PackerInputShape.h>
#include <SheetPacker.h>

#include <gtest/gtest.h>

#include <QHash>

#include <climits>
#include <functional>
#include <numeric>
#include <random>
#include <string>

using namespace SheetTesting;

namespace {

// Follows the choice of sets without packing: an attempt succeeds when accepts says so.
class ScriptedGroupPacker : public GroupSheetPacker
{
public:
    using Accepts = std::function<bool(const QList<int>& groupIndices)>;

    // The progress callback is handed to the base class before progressValues is constructed, so
    // it may run only after this constructor has finished.
    ScriptedGroupPacker(const QList<GroupSprites>& groups, Accepts accepts, int padding = 0, bool powerOfTwo = false,
                        int threadCount = 0)
        : GroupSheetPacker(padding, powerOfTwo, nullptr, [this](int count) { progressValues.append(count); },
                           threadCount)
        , m_accepts(std::move(accepts))
    {
        // The overridden steps receive bare sprites, so this map leads back to the group index. A
        // test must therefore pack the same groups, in the same order, that it passed here.
        for (int i = 0; i < groups.size(); ++i) {
            for (const auto& sprite : groups[i].sprites)
                m_groupOf.insert(sprite.get(), i);
        }
    }

    // The sets asked whether they fit, and the sets whose placements were asked for.
    QList<QList<int>> attempts;
    // The maximum size that came with each entry of attempts, index for index.
    QList<QSize> attemptSizes;
    QList<QList<int>> packings;
    // The counts from the progress callback, in order, over all pack() calls of this object.
    QList<int> progressValues;
    // Per call, the sets the sheet packer was told later checks may add.
    QList<QList<int>> expectedJoins;

protected:
    // Asks the candidates in order and stops at the first accepted one. Later candidates of the
    // batch leave no record, so attempts does not depend on how many are offered together.
    std::optional<qsizetype> firstThatFits(const QList<QList<const PolySprite*>>& candidates, QSize maxSize) override
    {
        for (qsizetype k = 0; k < candidates.size(); ++k) {
            attempts.append(indicesOf(candidates[k]));
            attemptSizes.append(maxSize);
            if (m_accepts(attempts.last()))
                return k;
        }
        return std::nullopt;
    }

    std::optional<SheetPacking> packSprites(const QList<const PolySprite*>& sprites, QSize maxSize) override
    {
        packings.append(indicesOf(sprites));
        // Uses the same predicate as firstThatFits(), so that both steps agree about a list of
        // sets.
        if (!m_accepts(packings.last()))
            return std::nullopt;
        SheetPacking packing;
        for (const PolySprite* sprite : sprites)
            packing.placements.append(SpritePlacement::atPosition(sprite, QPoint(0, 0), 0));
        // The sheet takes the full maximum, which lets a test read from the result which limit was
        // used.
        packing.sheetSize = maxSize;
        return packing;
    }

    // Adds one entry per call, even when no set is announced, so that the calls can be counted.
    void expectJoining(const QList<QList<const PolySprite*>>& sets) override
    {
        QList<int> indices;
        for (const QList<const PolySprite*>& set : sets)
            indices += indicesOf(set);
        expectedJoins.append(indices);
    }

private:
    // Turns sprites into group indices without repeats, in order of first appearance. A group
    // without sprites leaves no trace, and a sprite unknown to the map would count as group 0.
    QList<int> indicesOf(const QList<const PolySprite*>& sprites) const
    {
        QList<int> indices;
        for (const PolySprite* sprite : sprites) {
            const int index = m_groupOf.value(sprite);
            if (!indices.contains(index))
                indices.append(index);
        }
        return indices;
    }

    Accepts m_accepts;
    QHash<const PolySprite*, int> m_groupOf;
};

bool acceptAll(const QList<int>&)
{
    return true;
}

// Real packing, counting the packings it really runs.
class CountingGroupPacker : public GroupSheetPacker
{
public:
    CountingGroupPacker(int padding, int threadCount) : GroupSheetPacker(padding, false, nullptr, {}, threadCount) {}

    int fitChecks = 0;
    int packings = 0;

protected:
    // Counts the candidates whose answer is used, as if they were asked one at a time.
    std::optional<qsizetype> firstThatFits(const QList<QList<const PolySprite*>>& candidates, QSize maxSize) override
    {
        const std::optional<qsizetype> first = GroupSheetPacker::firstThatFits(candidates, maxSize);
        // A fit at index 2 counts as 3 checks and no fit among 4 candidates as 4, even if the real
        // check ran more of them side by side.
        fitChecks += first ? int(*first) + 1 : int(candidates.size());
        return first;
    }

    std::optional<SheetPacking> packSprites(const QList<const PolySprite*>& sprites, QSize maxSize) override
    {
        ++packings;
        return GroupSheetPacker::packSprites(sprites, maxSize);
    }
};

// The choice of sets with neither the attempt cache nor the cannot-fit skip: every attempt is a
// real packing by a fresh sheet packer with the production options.
struct PlainChoice
{
    std::optional<GroupPackResult> result;
    int packings = 0;
};

// Tries the whole list first if its area allows, then the required groups, then adds the remaining
// groups one at a time in input order. The counter includes failed packings, so a test can compare
// it with the checks of the real packer.
PlainChoice chooseWithoutShortcuts(const QList<GroupSprites>& groups, int requiredCount, QSize maxSize, int padding)
{
    PlainChoice choice;
    const auto attempt = [&](const QList<int>& indices) -> std::optional<GroupPackResult> {
        ++choice.packings;
        QList<const PolySprite*> sprites;
        for (int index : indices)
            for (const auto& sprite : groups[index].sprites)
                sprites.append(sprite.get());
        // Constraints and packer are created anew for each attempt, so nothing carries over from
        // one to the next.
        Polyvane::BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
        GroupSheetPacker::NeverAbort neverAbort;
        Polyvane::SheetPacker packer(GroupSheetPacker::makePackOptions(padding), &constraints, &neverAbort, nullptr, 0);
        packer.pack(sprites, maxSize);
        // An attempt counts only if every sprite was placed; a sheet with part of a set is no
        // result.
        if (!packer.unplacedSprites().isEmpty())
            return std::nullopt;
        return GroupPackResult{indices, packer.placements(), packer.sheetSize()};
    };
    // Widened before the multiplication, so that large sheet sizes do not overflow an int.
    const qint64 maxArea = qint64(maxSize.width()) * maxSize.height();
    QList<qint64> areas;
    QList<int> all;
    for (int i = 0; i < groups.size(); ++i) {
        areas.append(GroupSheetPacker::groupArea(groups[i]));
        all.append(i);
    }
    // A total area above the sheet rules the whole list out without a packing.
    if (std::accumulate(areas.begin(), areas.end(), qint64(0)) <= maxArea) {
        choice.result = attempt(all);
        if (choice.result)
            return choice;
    }
    // A required count beyond the end of the list means all groups.
    QList<int> chosen = all.mid(0, std::min(requiredCount, int(groups.size())));
    qint64 accepted = 0;
    for (int index : chosen)
        accepted += areas[index];
    // The required groups alone exceed the sheet, so there is neither a result nor a packing.
    if (accepted > maxArea)
        return choice;
    choice.result = attempt(chosen);
    if (!choice.result)
        return choice;
    for (int i = int(chosen.size()); i < groups.size(); ++i) {
        // Goes on instead of stopping, because a later group may be smaller: with 90 of 100 taken,
        // a group of 20 is passed over and one of 10 is still tried.
        if (accepted + areas[i] > maxArea)
            continue;
        // Packs all chosen groups again together with the new one, so the last successful result
        // covers the full choice. After a failure the earlier result stays.
        if (auto result = attempt(chosen + QList<int>{i})) {
            chosen.append(i);
            accepted += areas[i];
            choice.result = result;
        }
    }
    return choice;
}

void expectSameResult(const std::optional<GroupPackResult>& actual, const std::optional<GroupPackResult>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual)
        return;
    EXPECT_EQ(actual->groupIndices, expected->groupIndices);
    EXPECT_EQ(actual->sheetSize, expected->sheetSize);
    // The loop below indexes both lists, so different sizes have to end the comparison here.
    ASSERT_EQ(actual->placements.size(), expected->placements.size());
    for (qsizetype i = 0; i < actual->placements.size(); ++i) {
        EXPECT_EQ(actual->placements[i].sprite, expected->placements[i].sprite) << i;
        EXPECT_EQ(actual->placements[i].position, expected->placements[i].position) << i;
        EXPECT_EQ(actual->placements[i].rotation, expected->placements[i].rotation) << i;
    }
}

// Groups of one rectangle each on a 100 x 100 texture: area 100 x width x height in pixels.
class GroupSheetPackerTest : public testing::Test
{
protected:
    // Width and height are fractions of the texture: 0.8 with the default 0.5 is 80 x 50 = 4000
    // square pixels. The counter gives every group a texture name of its own.
    GroupSprites rectangleGroup(double width, double height = 0.5)
    {
        const auto set = scene.set(QStringLiteral("t%1.png").arg(++m_count), QSize(100, 100), {uvRect(0, 0, width, height)});
        GroupSprites group;
        group.set = set;
        group.sprites.append(QSharedPointer<PackerInputShape>::create(set->groups().first(), 0, QSize(100, 100)));
        return group;
    }

    // Areas 40, 50, 30 and 20 hundred pixels on a 100 x 100 maximum (area 100 hundred).
    QList<GroupSprites> workedExampleGroups()
    {
        return {rectangleGroup(0.8), rectangleGroup(1.0), rectangleGroup(0.6), rectangleGroup(0.4)};
    }

    // Reproducible sets of one to three rectangles on 64 x 64 textures, and a 55 x 6 bar that
    // fits a 56 x 56 sheet by area but not inside a border.
    QList<GroupSprites> generatedGroups(unsigned seed, int count)
    {
        std::mt19937 random(seed);
        const auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        QList<GroupSprites> groups;
        for (int g = 0; g < count; ++g) {
            QList<QPolygonF> rects;
            const int pieces = std::uniform_int_distribution<int>(1, 3)(random);
            // The pieces start a third of the texture apart and are at most 0.3 wide, so they do
            // not overlap. Their lower edge lies at 0.4 + 0.55 = 0.95 at most, inside the texture.
            for (int k = 0; k < pieces; ++k)
                rects.append(uvRect(k / 3.0, uniform(0.0, 0.4), uniform(0.05, 0.3), uniform(0.05, 0.55)));
            groups.append(setGroup(rects, QSize(64, 64)));
        }
        // Goes into the middle so that it is not the lead: with a count of 6 it gets index 3, and
        // the list holds 7 groups. With a border of 1 on both sides the bar needs 57 of the 56
        // pixels.
        groups.insert(count / 2, setGroup({uvRect(0, 0, 55.0 / 64, 6.0 / 64)}, QSize(64, 64)));
        return groups;
    }

    GroupSprites setGroup(const QList<QPolygonF>& rects, QSize texture)
    {
        const auto set = scene.set(QStringLiteral("g%1.png").arg(++m_count), texture, rects);
        GroupSprites group{set, {}};
        // One sprite for each shape of the set's first group, built at the full texture size.
        for (int i = 0; i < set->groups().first()->shapes().size(); ++i)
            group.sprites.append(QSharedPointer<PackerInputShape>::create(set->groups().first(), i, texture));
        return group;
    }

    SheetScene scene;

private:
    int m_count = 0;
};

TEST(GroupSheetPackerRules, FloorPowerOfTwo)
{
    // Covers the edges of the range: zero stays 0, a negative value gives 1, and the largest int
    // gives 2^30 because 2^31 no longer fits.
    const QList<std::pair<int, int>> cases{{0, 0},       {1, 1},       {-7, 1},       {2, 2},
                                           {3, 2},       {1500, 1024}, {2048, 2048},  {3000, 2048},
                                           {4095, 2048}, {4096, 4096}, {INT_MAX, 1 << 30}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(GroupSheetPacker::floorPowerOfTwo(value), expected) << value;
}

TEST(GroupSheetPackerRules, BudgetIsAQuarterOfTheMemoryAtMostTwoGiB)
{
    // A quarter of a megabyte is 262144 bytes. 8192 megabytes reach the cap of 2147483648 exactly,
    // 8191 stay just below it, and larger memory changes nothing.
    const QList<std::pair<int, qint64>> cases{{0, 0},
                                              {1024, 268435456},
                                              {4096, 1073741824},
                                              {8191, qint64(8191) * 262144},
                                              {8192, 2147483648},
                                              {65536, 2147483648}};
    for (const auto& [megabytes, expected] : cases)
        EXPECT_EQ(GroupSheetPacker::trialMemoryBudget(megabytes), expected) << megabytes;
}

TEST_F(GroupSheetPackerTest, TheShapePaddingKeepsTheBorderFreeToo)
{
    // A 10 x 10 square with padding 3 lies 3 pixels inside the sheet on every side.
    const QList<GroupSprites> groups{rectangleGroup(0.1, 0.1)};
    GroupSheetPacker packer(3, false, nullptr, {});
    const auto result = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->placements.size(), 1);
    const SpritePlacement& placement = result->placements.first();
    const QPolygon outline = groups.first().sprites.first()->shapes().first().outline();
    const QRect placed = Polyvane::testing::placedPolygon(outline, placement.rotation, placement.translation()).boundingRect();
    // boundingRect() of integer points includes both end points, so corners at 3 and 13 make a
    // width of 11.
    EXPECT_EQ(placed, QRect(3, 3, 11, 11)) << "corner points from 3 to 13";
    // 10 pixels and a border of 3 on both sides make 16; the sheet shrinks to that although 100
    // were allowed.
    EXPECT_EQ(result->sheetSize, QSize(16, 16));
}

TEST_F(GroupSheetPackerTest, ABarFitsASheetThatHoldsItOnlyTurned)
{
    // 40 x 10 pixels with padding 1: a 12 x 42 sheet has room inside its border only for 10 x 40.
    const QList<GroupSprites> groups{rectangleGroup(0.4, 0.1)};
    GroupSheetPacker packer(1, false, nullptr, {});
    const auto result = packer.pack(groups, 1, QSize(12, 42));
    ASSERT_TRUE(result);
    const int rotation = result->placements.first().rotation;
    EXPECT_TRUE(rotation == 90 || rotation == 270) << rotation;
}

TEST_F(GroupSheetPackerTest, GroupAreaCountsHolesAgainstTheOutline)
{
    // 80 x 50 pixels, without any hole.
    EXPECT_EQ(GroupSheetPacker::groupArea(rectangleGroup(0.8)), 4000);
    // A frame of four bars around a 40 x 40 hole in a 60 x 60 square.
    const auto set = scene.set(QStringLiteral("frame.png"), QSize(100, 100),
                               {uvRect(0.2, 0.2, 0.6, 0.1), uvRect(0.2, 0.7, 0.6, 0.1), uvRect(0.2, 0.3, 0.1, 0.4),
                                uvRect(0.7, 0.3, 0.1, 0.4)});
    GroupSprites frame{set, {}};
    for (int i = 0; i < set->groups().first()->shapes().size(); ++i)
        frame.sprites.append(QSharedPointer<PackerInputShape>::create(set->groups().first(), i, QSize(100, 100)));
    // 3600 - 1600 = 2000, which is also the sum of the bars: two of 60 x 10 and two of 10 x 40.
    EXPECT_EQ(GroupSheetPacker::groupArea(frame), 60 * 60 - 40 * 40);
    EXPECT_EQ(GroupSheetPacker::groupArea(GroupSprites{}), 0);
}

TEST_F(GroupSheetPackerTest, WorkedExampleAttemptSequence)
{
    struct Case
    {
        const char* name;
        QList<int> failing;
        QList<QList<int>> attempts;
        QList<int> chosen;
    };
    // The four groups add up to 140 of 100 hundred, so the whole list is never tried. If all pack,
    // groups 0 and 1 take 90, and groups 2 and 3 would reach 120 and 110, so they are passed over
    // by area. Without group 1 the sums are 40, 70 and 90, and everything else fits. Without
    // groups 1 and 2 group 3 brings the total to 60.
    const QList<Case> cases{
        {"all pack", {}, {{0}, {0, 1}}, {0, 1}},
        {"group 1 fails", {1}, {{0}, {0, 1}, {0, 2}, {0, 2, 3}}, {0, 2, 3}},
        {"groups 1 and 2 fail", {1, 2}, {{0}, {0, 1}, {0, 2}, {0, 3}}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<GroupSprites> groups = workedExampleGroups();
        // The group being tried comes last in its list, so the last index alone decides whether
        // the attempt fails.
        ScriptedGroupPacker packer(groups, [&](const QList<int>& indices) {
            return !c.failing.contains(indices.last());
        });
        const auto result = packer.pack(groups, 1, QSize(100, 100));
        ASSERT_TRUE(result);
        EXPECT_EQ(packer.attempts, c.attempts);
        EXPECT_EQ(result->groupIndices, c.chosen);
        EXPECT_EQ(result->placements.size(), c.chosen.size());
        EXPECT_EQ(result->sheetSize, QSize(100, 100));
        // One sprite per group: progress counts the groups held so far and never falls.
        QList<int> expectedProgress;
        // Failed attempts report nothing: a choice of three groups gives 1, 2, 3 whatever was
        // tried in between.
        for (int held = 1; held <= c.chosen.size(); ++held)
            expectedProgress.append(held);
        EXPECT_EQ(packer.progressValues, expectedProgress);
    }
}

// Each batch names the sets that fit by area and may be asked after it: its later candidates, for
// when an earlier one fits, then the sets after the batch, as many as a batch holds but at least
// 16, for when none fits and the seed stays.
TEST_F(GroupSheetPackerTest, TheSheetPackerHearsOfTheSetsAskedAfterEachBatch)
{
    // The values lie on both sides of the minimum of 16, so that either argument of the maximum
    // below decides at least once.
    for (const int threads : {1, 3, 20}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        QList<GroupSprites> groups{rectangleGroup(0.5, 0.5)};
        QList<int> fittingByArea;
        for (int i = 1; i <= 40; ++i) {
            // Group 4 covers 8100 and the seed 2500, together more than the 10000 of the sheet. It
            // is passed over by area and must not be announced. The small groups cover 400 each
            // and fit next to the seed.
            const bool tooLarge = i == 4;
            groups.append(rectangleGroup(tooLarge ? 0.9 : 0.2, tooLarge ? 0.9 : 0.2));
            if (!tooLarge)
                fittingByArea.append(i);
        }
        // Only the seed fits, so every batch is followed by the next one.
        ScriptedGroupPacker packer(groups, [](const QList<int>& indices) { return indices.size() == 1; }, 0, false,
                                   threads);
        ASSERT_TRUE(packer.pack(groups, 1, QSize(100, 100)));
        // Starts with one empty entry, which stands for the seed: nothing is announced before the
        // first batch.
        QList<QList<int>> expected{{}};
        for (qsizetype batch = 0; batch < fittingByArea.size(); batch += threads) {
            // The last batch may be short: the 39 fitting groups make batches of 20 and 19 with 20
            // threads.
            const qsizetype asked = std::min<qsizetype>(threads, fittingByArea.size() - batch);
            // With 3 threads the first batch is 1, 2, 3, and up to 2 + 16 = 18 sets are named,
            // beginning with 2, 3 and 5. mid() cuts the list short at its end.
            expected.append(fittingByArea.mid(batch + 1, asked - 1 + std::max(threads, 16)));
        }
        EXPECT_EQ(packer.expectedJoins, expected);
    }
}

TEST_F(GroupSheetPackerTest, EverythingAtOnceWhenTheAreaAllowsIt)
{
    // The areas 2000, 2000 and 1000 add up to 5000 of 10000, so a single attempt with all groups
    // is allowed and decides the matter.
    const QList<GroupSprites> groups{rectangleGroup(0.4), rectangleGroup(0.4), rectangleGroup(0.2)};
    ScriptedGroupPacker packer(groups, acceptAll);
    const auto result = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(result);
    EXPECT_EQ(packer.attempts, (QList<QList<int>>{{0, 1, 2}}));
    EXPECT_EQ(result->groupIndices, (QList<int>{0, 1, 2}));
    // One value for all three sprites, as the groups were accepted together and not one after
    // another.
    EXPECT_EQ(packer.progressValues, QList<int>{3});
}

TEST_F(GroupSheetPackerTest, AFailedWholeAttemptFallsBackToOneGroupAtATimeAndIsNotRepeated)
{
    const QList<GroupSprites> groups{rectangleGroup(0.4), rectangleGroup(0.4), rectangleGroup(0.2)};
    // Refuses only the full list, which the total area of 5000 lets the packer try first.
    ScriptedGroupPacker packer(groups, [](const QList<int>& indices) { return indices.size() < 3; });
    const auto result = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(result);
    // The last step would repeat the first attempt: it is answered from the first.
    EXPECT_EQ(packer.attempts, (QList<QList<int>>{{0, 1, 2}, {0}, {0, 1}}));
    EXPECT_EQ(result->groupIndices, (QList<int>{0, 1}));
    EXPECT_EQ(packer.progressValues, (QList<int>{1, 2}));
}

TEST_F(GroupSheetPackerTest, TheLeadAloneIsPackedOnceAcrossConsecutiveCalls)
{
    // As the shape packer asks: the first set alone, then all sets with the first required.
    const QList<GroupSprites> groups = workedExampleGroups();
    ScriptedGroupPacker packer(groups, acceptAll);
    const auto alone = packer.pack({groups.first()}, 1, QSize(100, 100));
    // The total of 140 hundred rules out the whole list, so this call begins with the lead alone,
    // which the call before has already answered.
    const auto all = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(alone && all);
    EXPECT_EQ(packer.attempts, (QList<QList<int>>{{0}, {0, 1}}));
    EXPECT_EQ(alone->groupIndices, QList<int>{0});
    EXPECT_EQ(all->groupIndices, (QList<int>{0, 1}));
    // The first 1 belongs to the first call. The second call reports the lead again, although its
    // answer was remembered, and then the second group.
    EXPECT_EQ(packer.progressValues, (QList<int>{1, 1, 2}));
}

TEST_F(GroupSheetPackerTest, NoResultWithoutAttemptForAnEmptyListOrAnOversizedSeed)
{
    ScriptedGroupPacker empty({}, acceptAll);
    EXPECT_FALSE(empty.pack({}, 1, QSize(100, 100)));
    EXPECT_TRUE(empty.attempts.isEmpty());

    // The two required groups cover 6000 + 5000 = 11000 of 10000. The small third group does not
    // matter, because the required ones cannot be left out.
    const QList<GroupSprites> groups{rectangleGroup(1.0, 0.6), rectangleGroup(1.0, 0.5), rectangleGroup(0.1)};
    ScriptedGroupPacker packer(groups, acceptAll);
    EXPECT_FALSE(packer.pack(groups, 2, QSize(100, 100)));
    EXPECT_TRUE(packer.attempts.isEmpty());
    EXPECT_TRUE(packer.progressValues.isEmpty());
}

TEST_F(GroupSheetPackerTest, ARequiredCountOfAllMakesTheWholeListTheSeed)
{
    const QList<GroupSprites> groups{rectangleGroup(0.4), rectangleGroup(0.4)};
    ScriptedGroupPacker failing(groups, [](const QList<int>&) { return false; });
    // The required count of 5 covers both groups, so the seed equals the whole list that has just
    // failed. It is not tried a second time.
    EXPECT_FALSE(failing.pack(groups, 5, QSize(100, 100)));
    EXPECT_EQ(failing.attempts, (QList<QList<int>>{{0, 1}}));

    ScriptedGroupPacker packing(groups, acceptAll);
    const auto result = packing.pack(groups, 5, QSize(100, 100));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->groupIndices, (QList<int>{0, 1}));
}

TEST_F(GroupSheetPackerTest, PowerOfTwoRoundsTheMaximumDown)
{
    const QList<GroupSprites> groups{rectangleGroup(0.4)};
    // Each side is rounded down by itself: 3000 to 2048 and 1500 to 1024. Powers of two stay as
    // they are, and without the option any size passes through.
    const QList<std::tuple<bool, QSize, QSize>> cases{{true, QSize(3000, 1500), QSize(2048, 1024)},
                                                      {true, QSize(1024, 1024), QSize(1024, 1024)},
                                                      {false, QSize(3000, 1500), QSize(3000, 1500)}};
    for (const auto& [powerOfTwo, maximum, used] : cases) {
        ScriptedGroupPacker packer(groups, acceptAll, 0, powerOfTwo);
        ASSERT_TRUE(packer.pack(groups, 1, maximum));
        EXPECT_EQ(packer.attemptSizes, QList<QSize>{used});
    }
}

TEST_F(GroupSheetPackerTest, ASpriteWiderThanTheSheetInsideItsBorderCostsNoAttempt)
{
    // 90 x 40 pixels: fits by area, but not between borders of 10 on a 100 x 100 sheet.
    const QList<GroupSprites> groups{rectangleGroup(0.9, 0.4)};
    // The predicate accepts everything, so a missing result can only come from the check before
    // the attempts. Borders of 10 leave 80 x 80 pixels, too few for the 90 of the long side in any
    // rotation.
    ScriptedGroupPacker packer(groups, acceptAll, 10);
    EXPECT_FALSE(packer.pack(groups, 1, QSize(100, 100)));
    EXPECT_TRUE(packer.attempts.isEmpty());

    // The trial packer agrees.
    Polyvane::BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    GroupSheetPacker::NeverAbort neverAbort;
    Polyvane::SheetPacker sheetPacker(GroupSheetPacker::makePackOptions(10), &constraints, &neverAbort, nullptr, 0);
    sheetPacker.pack({groups.first().sprites.first().get()}, QSize(100, 100));
    EXPECT_EQ(sheetPacker.unplacedSprites().size(), 1);
}

// Borders that leave no room are never skipped: the sheet packer names what is wrong.
TEST_F(GroupSheetPackerTest, BordersThatLeaveNoRoomReachTheSheetPackersError)
{
    // Borders of 60 need 120 pixels of a sheet of 100, and 9000 already exceeds the limit on the
    // padding itself.
    const QList<std::pair<int, QString>> cases{
        {60, QStringLiteral("Maximum texture size is in conflict with other size constraints.")},
        {9000, QStringLiteral("Shape padding 9000 is too large for the Polygon packer, the maximum is 8192.")}};
    for (const auto& [padding, message] : cases) {
        const QList<GroupSprites> groups{rectangleGroup(0.4)};
        GroupSheetPacker packer(padding, false, nullptr, {});
        try {
            packer.pack(groups, 1, QSize(100, 100));
            // Any normal return is a failure here, even one without a result, because the caller
            // would then not learn the reason.
            ADD_FAILURE() << "no error for padding " << padding;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

// The attempt cache, the cannot-fit skip and candidates asked together save packings or time but
// change no result: the packer chooses what a run without them chooses, also when a call follows an
// earlier one, on one thread and on several.
TEST_F(GroupSheetPackerTest, ShortcutsGiveTheResultOfARunWithoutThem)
{
    for (const unsigned seed : {1u, 2u}) {
        for (const auto& [padding, threads] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 4}, std::pair{3, 4}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", padding " + std::to_string(padding) + ", "
                         + std::to_string(threads) + " threads");
            const QList<GroupSprites> groups = generatedGroups(seed, 6);
            // The sheet has 3136 square pixels and the bar covers only 55 x 6 = 330, so it is the
            // border that rules the bar out.
            const QSize maximum(56, 56);
            const PlainChoice plain = chooseWithoutShortcuts(groups, 1, maximum, padding);
            ASSERT_TRUE(plain.result);
            EXPECT_LT(plain.result->groupIndices.size(), groups.size()) << "some sets must be left out";
            // One packer serves all three calls below, so its memory carries over. Its counters
            // keep running, which is why the checks compare differences.
            CountingGroupPacker packer(padding, threads);
            // mid() copies the groups but shares their sprites, so the addresses in both results
            // still match.
            expectSameResult(packer.pack(groups.mid(0, 1), 1, maximum),
                             chooseWithoutShortcuts(groups.mid(0, 1), 1, maximum, padding).result);
            const int checksAfterLead = packer.fitChecks;
            const int packingsAfterLead = packer.packings;
            expectSameResult(packer.pack(groups, 1, maximum), plain.result);
            // The lead alone comes from the cache and the bar is skipped; only the chosen sets are
            // packed with their placements.
            EXPECT_LE(packer.fitChecks - checksAfterLead, plain.packings - 2);
            // The attempts only ask whether the sets fit; placements are computed once, for the
            // final choice.
            EXPECT_EQ(packer.packings - packingsAfterLead, 1);
            const int checksAfterAll = packer.fitChecks;
            const int packingsAfterAll = packer.packings;
            expectSameResult(packer.pack(groups, 1, maximum), plain.result);
            EXPECT_EQ(packer.fitChecks, checksAfterAll) << "a repeated call is answered from the cache";
            EXPECT_EQ(packer.packings, packingsAfterAll) << "a repeated call is answered from the cache";
        }
    }
}

// The sheet the group packer asks for does not depend on how many threads run the trials, nor
// on trials being cut off early. On the small sheet most sprites do not fit.
TEST(GroupSheetPackerOptions, ProductionOptionsGiveTheSameSheetWithOneOrManyThreads)
{
    using namespace Polyvane::testing;
    struct Case
    {
        SpriteSetKind kind;
        int count;
        QSize maximum;
    };
    std::vector<Case> cases{{SpriteSetKind::ConcaveShapes, 16, QSize(128, 128)},
                            {SpriteSetKind::PowerLaw, 16, QSize(128, 128)}};
    // On the large sheet every kind of sprite is tried, with more sprites than in the two small
    // cases.
    for (const SpriteSetKind kind : allSpriteSetKinds())
        cases.push_back({kind, 24, QSize(1024, 1024)});
    for (const auto& [kind, count, maximum] : cases) {
        {
            SCOPED_TRACE(std::string(spriteSetName(kind)) + " on " + std::to_string(maximum.width()));
            const SpriteList sprites = generateSprites(kind, count, 5);
            QList<const PolySprite*> list;
            for (const auto& sprite : sprites)
                list.append(sprite.get());
            const Polyvane::PackOptions oneThread = GroupSheetPacker::makePackOptions(1, 1);
            const Polyvane::PackOptions manyThreads = GroupSheetPacker::makePackOptions(1, 8);
            Polyvane::BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
            // The constraints and the abort check are handed to all three packers by address, so
            // they are declared before them.
            GroupSheetPacker::NeverAbort neverAbort;
            Polyvane::SheetPacker reference(oneThread, &constraints, &neverAbort, nullptr, 0);
            Polyvane::SheetPacker many(manyThreads, &constraints, &neverAbort, nullptr, 0);
            // Differs from the packer above only in the last argument, so a different sheet here
            // would be due to that setting and not to the threads.
            Polyvane::SheetPacker uncut(manyThreads, &constraints, &neverAbort, nullptr, 1);
            reference.pack(list, maximum);
            // Makes sure that the reference really ran on one thread; otherwise the comparison
            // would say nothing about threads.
            EXPECT_EQ(reference.runner().maxThreadCount(), 1);
            for (Polyvane::SheetPacker* other : {&many, &uncut}) {
                other->pack(list, maximum);
                // Only the large sheet is expected to bring enough work for a second thread, so
                // the small cases compare results alone.
                if (maximum.width() > 128) {
                    EXPECT_GT(other->runner().maxThreadCount(), 1) << "enough work for several threads";
                }
                EXPECT_EQ(other->sheetSize(), reference.sheetSize());
                EXPECT_EQ(other->unplacedSprites(), reference.unplacedSprites());
                // Must stop on different sizes, since the loop below reads both lists with the
                // indices of the reference.
                ASSERT_EQ(other->placements().size(), reference.placements().size());
                for (qsizetype i = 0; i < reference.placements().size(); ++i) {
                    EXPECT_EQ(other->placements()[i].sprite, reference.placements()[i].sprite) << i;
                    EXPECT_EQ(other->placements()[i].position, reference.placements()[i].position) << i;
                    EXPECT_EQ(other->placements()[i].rotation, reference.placements()[i].rotation) << i;
                }
            }
        }
    }
}

} // namespace
