#include "SheetScene.h"

#include <Error.h>
#include <GroupSheetPacker.h>
#include <PackerInputShape.h>
#include <SheetPacker.h>

#include <gtest/gtest.h>

#include <QHash>

#include <climits>
#include <functional>

using namespace SheetTesting;

namespace {

// Follows the choice of sets without packing: an attempt succeeds when accepts says so.
class ScriptedGroupPacker : public GroupSheetPacker
{
public:
    using Accepts = std::function<bool(const QList<int>& groupIndices)>;

    ScriptedGroupPacker(const QList<GroupSprites>& groups, Accepts accepts, int padding = 0, bool powerOfTwo = false)
        : GroupSheetPacker(padding, powerOfTwo, nullptr, [this](int count) { progressValues.append(count); })
        , m_accepts(std::move(accepts))
    {
        for (int i = 0; i < groups.size(); ++i) {
            for (const auto& sprite : groups[i].sprites)
                m_groupOf.insert(sprite.get(), i);
        }
    }

    QList<QList<int>> attempts;
    QList<QSize> attemptSizes;
    QList<int> progressValues;

protected:
    std::optional<SheetPacking> packSprites(const QList<const PolySprite*>& sprites, QSize maxSize) override
    {
        QList<int> indices;
        for (const PolySprite* sprite : sprites) {
            const int index = m_groupOf.value(sprite);
            if (!indices.contains(index))
                indices.append(index);
        }
        attempts.append(indices);
        attemptSizes.append(maxSize);
        if (!m_accepts(indices))
            return std::nullopt;
        SheetPacking packing;
        for (const PolySprite* sprite : sprites)
            packing.placements.append(SpritePlacement::atPosition(sprite, QPoint(0, 0), 0));
        packing.sheetSize = maxSize;
        return packing;
    }

private:
    Accepts m_accepts;
    QHash<const PolySprite*, int> m_groupOf;
};

bool acceptAll(const QList<int>&)
{
    return true;
}

// Groups of one rectangle each on a 100 x 100 texture: area 100 x width x height in pixels.
class GroupSheetPackerTest : public testing::Test
{
protected:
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

    SheetScene scene;

private:
    int m_count = 0;
};

TEST(GroupSheetPackerRules, FloorPowerOfTwo)
{
    const QList<std::pair<int, int>> cases{{0, 0},       {1, 1},       {-7, 1},       {2, 2},
                                           {3, 2},       {1500, 1024}, {2048, 2048},  {3000, 2048},
                                           {4095, 2048}, {4096, 4096}, {INT_MAX, 1 << 30}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(GroupSheetPacker::floorPowerOfTwo(value), expected) << value;
}

TEST(GroupSheetPackerRules, BudgetIsAQuarterOfTheMemoryAtMostTwoGiB)
{
    const QList<std::pair<int, qint64>> cases{{0, 0},
                                              {1024, 268435456},
                                              {4096, 1073741824},
                                              {8191, qint64(8191) * 262144},
                                              {8192, 2147483648},
                                              {65536, 2147483648}};
    for (const auto& [megabytes, expected] : cases)
        EXPECT_EQ(GroupSheetPacker::trialMemoryBudget(megabytes), expected) << megabytes;
}

TEST(GroupSheetPackerRules, PackOptionsKeepTheShapePaddingAtTheBorderTooAndTurnEveryWay)
{
    const Polyvane::PackOptions options = GroupSheetPacker::makePackOptions(3);
    EXPECT_EQ(options.shapePadding, 3);
    EXPECT_EQ(options.borderPadding, 3);
    EXPECT_EQ(options.placementGrid, 1);
    EXPECT_TRUE(options.allowRotation);
    EXPECT_EQ(options.quarterTurnDirection, 0);
    EXPECT_TRUE(options.allRotations);
    EXPECT_TRUE(options.requireAllPlaced);
    EXPECT_FALSE(options.fixedSize.isValid());
    EXPECT_GE(options.memoryBudget, 0);
    EXPECT_LE(options.memoryBudget, 2147483648);
}

TEST_F(GroupSheetPackerTest, GroupAreaCountsHolesAgainstTheOutline)
{
    EXPECT_EQ(GroupSheetPacker::groupArea(rectangleGroup(0.8)), 4000);
    // A frame of four bars around a 40 x 40 hole in a 60 x 60 square.
    const auto set = scene.set(QStringLiteral("frame.png"), QSize(100, 100),
                               {uvRect(0.2, 0.2, 0.6, 0.1), uvRect(0.2, 0.7, 0.6, 0.1), uvRect(0.2, 0.3, 0.1, 0.4),
                                uvRect(0.7, 0.3, 0.1, 0.4)});
    GroupSprites frame{set, {}};
    for (int i = 0; i < set->groups().first()->shapes().size(); ++i)
        frame.sprites.append(QSharedPointer<PackerInputShape>::create(set->groups().first(), i, QSize(100, 100)));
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
    const QList<Case> cases{
        {"all pack", {}, {{0}, {0, 1}}, {0, 1}},
        {"group 1 fails", {1}, {{0}, {0, 1}, {0, 2}, {0, 2, 3}}, {0, 2, 3}},
        {"groups 1 and 2 fail", {1, 2}, {{0}, {0, 1}, {0, 2}, {0, 3}}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<GroupSprites> groups = workedExampleGroups();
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
        for (int held = 1; held <= c.chosen.size(); ++held)
            expectedProgress.append(held);
        EXPECT_EQ(packer.progressValues, expectedProgress);
    }
}

TEST_F(GroupSheetPackerTest, EverythingAtOnceWhenTheAreaAllowsIt)
{
    const QList<GroupSprites> groups{rectangleGroup(0.4), rectangleGroup(0.4), rectangleGroup(0.2)};
    ScriptedGroupPacker packer(groups, acceptAll);
    const auto result = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(result);
    EXPECT_EQ(packer.attempts, (QList<QList<int>>{{0, 1, 2}}));
    EXPECT_EQ(result->groupIndices, (QList<int>{0, 1, 2}));
    EXPECT_EQ(packer.progressValues, QList<int>{3});
}

TEST_F(GroupSheetPackerTest, AFailedWholeAttemptFallsBackToOneGroupAtATimeAndIsNotRepeated)
{
    const QList<GroupSprites> groups{rectangleGroup(0.4), rectangleGroup(0.4), rectangleGroup(0.2)};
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
    const auto all = packer.pack(groups, 1, QSize(100, 100));
    ASSERT_TRUE(alone && all);
    EXPECT_EQ(packer.attempts, (QList<QList<int>>{{0}, {0, 1}}));
    EXPECT_EQ(alone->groupIndices, QList<int>{0});
    EXPECT_EQ(all->groupIndices, (QList<int>{0, 1}));
    EXPECT_EQ(packer.progressValues, (QList<int>{1, 1, 2}));
}

TEST_F(GroupSheetPackerTest, NoResultWithoutAttemptForAnEmptyListOrAnOversizedSeed)
{
    ScriptedGroupPacker empty({}, acceptAll);
    EXPECT_FALSE(empty.pack({}, 1, QSize(100, 100)));
    EXPECT_TRUE(empty.attempts.isEmpty());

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
    const QList<std::pair<int, QString>> cases{
        {60, QStringLiteral("Maximum texture size is in conflict with other size constraints.")},
        {9000, QStringLiteral("Shape padding 9000 is too large for the Polygon packer, the maximum is 8192.")}};
    for (const auto& [padding, message] : cases) {
        const QList<GroupSprites> groups{rectangleGroup(0.4)};
        GroupSheetPacker packer(padding, false, nullptr, {});
        try {
            packer.pack(groups, 1, QSize(100, 100));
            ADD_FAILURE() << "no error for padding " << padding;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

// Skipped and repeated attempts change nothing: fresh packers agree with each other and with
// the trial packer run on the chosen sprites alone.
TEST_F(GroupSheetPackerTest, RealPackingIsDeterministicAndMatchesTheTrialPacker)
{
    QList<GroupSprites> groups;
    const QList<std::pair<double, double>> sizes{{0.5, 0.3}, {0.4, 0.4}, {0.9, 0.2}, {0.3, 0.6}, {0.2, 0.2}};
    for (const auto& [w, h] : sizes)
        groups.append(rectangleGroup(w, h));
    const QSize maximum(64, 64);

    std::optional<GroupPackResult> first;
    for (int run = 0; run < 2; ++run) {
        GroupSheetPacker packer(1, false, nullptr, {});
        const auto result = packer.pack(groups, 1, maximum);
        ASSERT_TRUE(result);
        if (!first) {
            first = result;
            continue;
        }
        EXPECT_EQ(result->groupIndices, first->groupIndices);
        EXPECT_EQ(result->sheetSize, first->sheetSize);
        ASSERT_EQ(result->placements.size(), first->placements.size());
        for (int i = 0; i < result->placements.size(); ++i) {
            EXPECT_EQ(result->placements[i].sprite, first->placements[i].sprite);
            EXPECT_EQ(result->placements[i].position, first->placements[i].position);
            EXPECT_EQ(result->placements[i].rotation, first->placements[i].rotation);
        }
    }
    EXPECT_LT(first->groupIndices.size(), groups.size());

    QList<const PolySprite*> chosen;
    for (int index : first->groupIndices)
        chosen.append(groups[index].sprites.first().get());
    Polyvane::BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    GroupSheetPacker::NeverAbort neverAbort;
    Polyvane::SheetPacker direct(GroupSheetPacker::makePackOptions(1), &constraints, &neverAbort, nullptr, 0);
    direct.pack(chosen, maximum);
    EXPECT_TRUE(direct.unplacedSprites().isEmpty());
    EXPECT_EQ(direct.sheetSize(), first->sheetSize);
    ASSERT_EQ(direct.placements().size(), first->placements.size());
    for (int i = 0; i < direct.placements().size(); ++i) {
        EXPECT_EQ(direct.placements()[i].position, first->placements[i].position);
        EXPECT_EQ(direct.placements()[i].rotation, first->placements[i].rotation);
    }
}

} // namespace
