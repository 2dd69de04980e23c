#include "AbortException.h"
#include "AbortJob.h"
#include "BasicSheetSizeConstraints.h"
#include "DummyLogListener.h"
#include "Error.h"
#include "GeneratedSprites.h"
#include "PlacementCheck.h"
#include "SheetPacker.h"
#include "SpritePlacement.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <limits>
#include <memory>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

const qint64 largeBudget = qint64(1) << 34;

PackOptions rotatingOptions(int padding, qint64 budget)
{
    PackOptions options;
    options.shapePadding = padding;
    options.borderPadding = padding;
    options.allowRotation = true;
    options.allRotations = true;
    options.memoryBudget = budget;
    return options;
}

QList<const PolySprite*> spriteList(const std::vector<std::unique_ptr<TestSprite>>& sprites)
{
    QList<const PolySprite*> list;
    for (const auto& sprite : sprites)
        list.append(sprite.get());
    return list;
}

struct Packed
{
    QList<SpritePlacement> placements;
    QList<const PolySprite*> unplaced;
    QSize sheetSize;
};

struct PackerFixture
{
    explicit PackerFixture(const PackOptions& options, int noSharedCutoff = 0, bool powerOfTwo = false)
        : constraints(false, powerOfTwo, QSize(), 1),
          packer(options, &constraints, &abortJob, &listener, noSharedCutoff)
    {
    }

    Packed pack(const QList<const PolySprite*>& sprites, QSize maxSize)
    {
        packer.pack(sprites, maxSize);
        return {packer.placements(), packer.unplacedSprites(), packer.sheetSize()};
    }

    Packed packComplete(const QList<const PolySprite*>& sprites, QSize maxSize)
    {
        packer.packComplete(sprites, maxSize);
        return {packer.placements(), packer.unplacedSprites(), packer.sheetSize()};
    }

    BasicSheetSizeConstraints constraints;
    AbortJob abortJob;
    DummyLogListener listener{false};
    SheetPacker packer;
};

// The shared placement check, which re-rasterises every placed sprite from its shapes alone.
void expectDisjointInsideBorder(const Packed& packed, int padding, int border)
{
    const CoverageReport report = checkPlacements(packed.placements, packed.sheetSize, border, padding);
    EXPECT_EQ(report.overlaps, 0);
    EXPECT_EQ(report.outside, 0);
    EXPECT_EQ(report.tooClose, 0);
}

void expectSamePacking(const Packed& a, const Packed& b)
{
    EXPECT_EQ(a.sheetSize, b.sheetSize);
    EXPECT_EQ(a.unplaced, b.unplaced);
    ASSERT_EQ(a.placements.size(), b.placements.size());
    for (qsizetype i = 0; i < a.placements.size(); ++i) {
        EXPECT_EQ(a.placements[i].sprite, b.placements[i].sprite);
        EXPECT_EQ(a.placements[i].position, b.placements[i].position) << i;
        EXPECT_EQ(a.placements[i].rotation, b.placements[i].rotation) << i;
    }
}

TEST(SheetPacker, generatedSetsPackWithoutOverlapInsideTheBorder)
{
    for (SpriteSetKind kind : allSpriteSetKinds()) {
        for (int padding : {0, 2}) {
            SCOPED_TRACE(std::string(spriteSetName(kind)) + ", padding " + std::to_string(padding));
            const auto sprites = generateSprites(kind, 40, 7);
            PackerFixture f(rotatingOptions(padding, largeBudget));
            const Packed packed = f.pack(spriteList(sprites), QSize(1024, 1024));
            EXPECT_TRUE(packed.unplaced.isEmpty());
            EXPECT_EQ(packed.placements.size(), qsizetype(sprites.size()));
            for (qsizetype i = 0; i < packed.placements.size(); ++i)
                EXPECT_EQ(packed.placements[i].sprite, sprites[std::size_t(i)].get()) << "input order";
            expectDisjointInsideBorder(packed, padding, padding);
        }
    }
}

TEST(SheetPacker, placementGridPutsEveryTextureOriginOnTheGrid)
{
    for (SpriteSetKind kind : {SpriteSetKind::ConcaveShapes, SpriteSetKind::Rectangles}) {
        SCOPED_TRACE(spriteSetName(kind));
        const auto sprites = generateSprites(kind, 20, 9);
        PackOptions options = rotatingOptions(1, largeBudget);
        options.placementGrid = 4;
        PackerFixture f(options);
        const Packed packed = f.pack(spriteList(sprites), QSize(1024, 1024));
        EXPECT_TRUE(packed.unplaced.isEmpty());
        for (const SpritePlacement& placement : packed.placements) {
            EXPECT_EQ(placement.translation().x() % 4, 0);
            EXPECT_EQ(placement.translation().y() % 4, 0);
        }
        expectDisjointInsideBorder(packed, 1, 1);
    }
}

TEST(SheetPacker, emptyListGivesTheEmptySheet)
{
    PackerFixture f(rotatingOptions(3, largeBudget));
    const Packed packed = f.pack({}, QSize(256, 256));
    EXPECT_TRUE(packed.placements.isEmpty());
    EXPECT_TRUE(packed.unplaced.isEmpty());
    EXPECT_EQ(packed.sheetSize, QSize(6, 6));
}

TEST(SheetPacker, noRoomInsideTheBorderLeavesEverySpriteUnplaced)
{
    const auto sprites = generateSprites(SpriteSetKind::Rectangles, 3, 1);
    for (const QSize maxSize : {QSize(8, 500), QSize(500, 8)}) {
        PackerFixture f(rotatingOptions(4, largeBudget));
        const Packed packed = f.pack(spriteList(sprites), maxSize);
        EXPECT_TRUE(packed.placements.isEmpty());
        EXPECT_EQ(packed.unplaced, spriteList(sprites));
        EXPECT_EQ(packed.sheetSize, QSize(8, 8));
    }
}

TEST(SheetPacker, paddingLimits)
{
    const auto sprites = generateSprites(SpriteSetKind::Rectangles, 2, 1);
    const struct
    {
        int shapePadding;
        int borderPadding;
        QString message;
    } cases[] = {
        {8192, 0, {}},
        {0, 8192, {}},
        {8193, 0, QStringLiteral("Shape padding 8193 is too large for the Polygon packer, the maximum is 8192.")},
        {0, 8193, QStringLiteral("Border padding 8193 is too large for the Polygon packer, the maximum is 8192.")},
        {9000, 9001, QStringLiteral("Shape padding 9000 is too large for the Polygon packer, the maximum is 8192.")},
    };
    for (const auto& c : cases) {
        PackOptions options;
        options.shapePadding = c.shapePadding;
        options.borderPadding = c.borderPadding;
        PackerFixture f(options);
        try {
            // No sprites keeps the accepted cases cheap: only the empty sheet is sized.
            const Packed packed = f.pack(c.message.isEmpty() ? QList<const PolySprite*>() : spriteList(sprites),
                                         QSize(20000, 20000));
            EXPECT_TRUE(c.message.isEmpty());
            EXPECT_EQ(packed.sheetSize, QSize(2 * c.borderPadding, 2 * c.borderPadding));
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(SheetPacker, borderTooLargeForTheMaximumSizeIsTheSizeConflict)
{
    PackerFixture f(rotatingOptions(20, largeBudget));
    try {
        f.pack({}, QSize(39, 100));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Maximum texture size is in conflict with other size constraints."));
    }
}

TEST(SheetPacker, emptySpriteIsPlacedAtTheBorderWithoutGrowingTheSheet)
{
    std::vector<std::unique_ptr<TestSprite>> sprites;
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(10, 10, 20, 10)}, QSize(64, 64)));
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{}, QSize(64, 64)));
    PackOptions options;
    options.borderPadding = 5;
    PackerFixture f(options);
    const Packed packed = f.pack(spriteList(sprites), QSize(100, 100));
    ASSERT_EQ(packed.placements.size(), 2);
    EXPECT_EQ(packed.placements[1].sprite, sprites[1].get());
    EXPECT_EQ(packed.placements[1].position, QPoint(5, 5));
    EXPECT_EQ(packed.placements[1].rotation, 0);
    EXPECT_EQ(packed.placements[0].position, QPoint(5, 5));
    EXPECT_EQ(packed.sheetSize, QSize(30, 20));
}

TEST(SheetPacker, secondRoundAtTheMaximumWidthPlacesWhatTheFirstLeftOver)
{
    // Ten 30 x 10 strips under a height limit of 10 need a 300 wide sheet; the first round tries
    // widths up to 4 x sqrt(3000), about 219, and leaves three over.
    std::vector<std::unique_ptr<TestSprite>> sprites;
    for (int i = 0; i < 10; ++i)
        sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 30, 10)}, QSize(64, 64)));
    for (const bool requireAllPlaced : {false, true}) {
        PackOptions options;
        options.memoryBudget = largeBudget;
        options.requireAllPlaced = requireAllPlaced;
        PackerFixture f(options);
        const Packed packed = f.pack(spriteList(sprites), QSize(1000, 10));
        EXPECT_TRUE(packed.unplaced.isEmpty());
        EXPECT_EQ(packed.sheetSize, QSize(300, 10));
        expectDisjointInsideBorder(packed, 0, 0);
        expectSamePacking(PackerFixture(options).packComplete(spriteList(sprites), QSize(1000, 10)), packed);
        EXPECT_TRUE(PackerFixture(options).packer.fitsAll(spriteList(sprites), QSize(1000, 10)));
    }
}

// The fit check answers whether the full packing places every sprite; the complete packing gives
// what the full packing gives whenever that places every sprite, and no placement otherwise.
// Sheets around the size a full packing chooses give both outcomes.
TEST(SheetPacker, fitCheckAndCompletePackingAgreeWithPack)
{
    int complete = 0;
    int incomplete = 0;
    for (SpriteSetKind kind : allSpriteSetKinds()) {
        for (int padding : {0, 2}) {
            const auto sprites = generateSprites(kind, 30, 11);
            const QList<const PolySprite*> list = spriteList(sprites);
            PackOptions options = rotatingOptions(padding, largeBudget);
            options.requireAllPlaced = true;
            const bool powerOfTwo = padding > 0;
            const QSize found = PackerFixture(options, 0, powerOfTwo).pack(list, QSize(1024, 1024)).sheetSize;
            // Power-of-two maximums come halved, others shortened by a tenth.
            const int shrink = powerOfTwo ? 5 : 9;
            for (const QSize maximum : {found, QSize(found.width() * shrink / 10, found.height()),
                                        QSize(found.width(), found.height() * shrink / 10)}) {
                SCOPED_TRACE(std::string(spriteSetName(kind)) + ", padding " + std::to_string(padding) + " on "
                             + std::to_string(maximum.width()) + " x " + std::to_string(maximum.height()));
                const Packed expected = PackerFixture(options, 0, powerOfTwo).pack(list, maximum);
                EXPECT_EQ(PackerFixture(options, 0, powerOfTwo).packer.fitsAll(list, maximum),
                          expected.unplaced.isEmpty());
                const Packed fast = PackerFixture(options, 0, powerOfTwo).packComplete(list, maximum);
                if (expected.unplaced.isEmpty()) {
                    ++complete;
                    expectSamePacking(fast, expected);
                } else {
                    ++incomplete;
                    EXPECT_TRUE(fast.placements.isEmpty());
                    EXPECT_EQ(fast.unplaced, list);
                }
            }
        }
    }
    EXPECT_GT(complete, 0);
    EXPECT_GT(incomplete, 0);
}

TEST(SheetPacker, spritesThatNeverFitAreReportedInInputOrder)
{
    std::vector<std::unique_ptr<TestSprite>> sprites;
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 10, 10)}, QSize(300, 300)));
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 200, 200)}, QSize(300, 300)));
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 12, 6)}, QSize(300, 300)));
    sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 150, 1)}, QSize(300, 300)));
    PackerFixture f(rotatingOptions(0, largeBudget));
    const Packed packed = f.pack(spriteList(sprites), QSize(64, 64));
    EXPECT_EQ(packed.unplaced, (QList<const PolySprite*>{sprites[1].get(), sprites[3].get()}));
    ASSERT_EQ(packed.placements.size(), 2);
    EXPECT_EQ(packed.placements[0].sprite, sprites[0].get());
    EXPECT_EQ(packed.placements[1].sprite, sprites[2].get());
    expectDisjointInsideBorder(packed, 0, 0);
}

TEST(SheetPacker, abortRaisesAndKeepsThePreviousResult)
{
    const auto sprites = generateSprites(SpriteSetKind::Rectangles, 10, 3);
    PackerFixture f(rotatingOptions(0, largeBudget));
    const Packed first = f.pack(spriteList(sprites), QSize(512, 512));
    f.abortJob.abort();
    EXPECT_THROW(f.packer.pack(spriteList(sprites).mid(0, 4), QSize(512, 512)), AbortException);
    expectSamePacking(first, {f.packer.placements(), f.packer.unplacedSprites(), f.packer.sheetSize()});
}

TEST(SheetPacker, memoryBudgetTooSmallForOneTrialIsTheOutOfMemoryError)
{
    const auto sprites = generateSprites(SpriteSetKind::Rectangles, 10, 3);
    PackerFixture f(rotatingOptions(0, 1000));
    try {
        f.pack(spriteList(sprites), QSize(512, 512));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Packing ran out of memory. Reduce the maximum texture size or the shape padding."));
    }
    EXPECT_EQ(f.packer.runner().maskMemory().used(), 0);
}

TEST(SheetPacker, powerOfTwoSheets)
{
    const auto sprites = generateSprites(SpriteSetKind::ConcaveShapes, 25, 5);
    PackerFixture f(rotatingOptions(2, largeBudget), 0, true);
    const Packed packed = f.pack(spriteList(sprites), QSize(1024, 1024));
    EXPECT_TRUE(packed.unplaced.isEmpty());
    const auto isPowerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    EXPECT_TRUE(isPowerOfTwo(packed.sheetSize.width()));
    EXPECT_TRUE(isPowerOfTwo(packed.sheetSize.height()));
    expectDisjointInsideBorder(packed, 2, 2);
}

TEST(SheetPacker, longStripsLieFlatWhenThatGivesTheSmallerPowerOfTwoSheet)
{
    // Three 2 x 320 strips and forty 5 x 5 squares at a gap of 2: a ship's long wake strips and
    // its small parts, at a quarter of their size. Every spread width (up to 4 x sqrt(5824),
    // about 305) is too narrow for a strip to lie flat; standing, the strips make the sheet 512
    // tall and the narrowest width, 19, puts the squares beside them: 32 x 512. Flat on a 512 wide
    // sheet, the squares fit beside the strips in 16 rows: half the area.
    std::vector<std::unique_ptr<TestSprite>> sprites;
    for (int i = 0; i < 3; ++i)
        sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 2, 320)}, QSize(512, 512)));
    for (int i = 0; i < 40; ++i)
        sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(0, 0, 5, 5)}, QSize(512, 512)));
    PackerFixture f(rotatingOptions(2, largeBudget), 0, true);
    const Packed packed = f.pack(spriteList(sprites), QSize(512, 512));
    EXPECT_TRUE(packed.unplaced.isEmpty());
    EXPECT_EQ(packed.sheetSize, QSize(512, 16));
    expectDisjointInsideBorder(packed, 2, 2);
}

TEST(BestTrial, comparisonTable)
{
    const auto trial = [](int placed, qint64 cost, std::size_t index) {
        BestTrial best;
        best.result.placedCount = placed;
        best.cost = cost;
        best.index = index;
        return best;
    };
    EXPECT_TRUE(trial(5, 900, 9).isBetterThan(trial(4, 100, 0)));
    EXPECT_FALSE(trial(4, 100, 0).isBetterThan(trial(5, 900, 9)));
    EXPECT_TRUE(trial(5, 100, 9).isBetterThan(trial(5, 200, 0)));
    EXPECT_TRUE(trial(5, 100, 3).isBetterThan(trial(5, 100, 4)));
    EXPECT_FALSE(trial(5, 100, 4).isBetterThan(trial(5, 100, 4)));
    EXPECT_FALSE(trial(5, std::numeric_limits<qint64>::max(), 0).isBetterThan(trial(5, 100, 4)));
}

} // namespace

// Candidates asked together get the answer of asking fitsAll of each in turn, on one thread and on
// several: the larger prefixes of the sprites come first and do not fit, smaller ones do.
TEST(SheetPacker, firstThatFitsIsTheFirstCandidateThatFitsAllAccepts)
{
    const auto sprites = generateSprites(SpriteSetKind::ConcaveShapes, 40, 5);
    const QList<const PolySprite*> list = spriteList(sprites);
    for (const int threads : {1, 4}) {
        PackOptions options = rotatingOptions(1, largeBudget);
        options.requireAllPlaced = true;
        options.threadCount = threads;
        // A sheet a fifth smaller each way than all of them need.
        const QSize all = PackerFixture(options).pack(list, QSize(1024, 1024)).sheetSize;
        const QSize maximum = all * 0.8;
        QList<QList<const PolySprite*>> candidates;
        for (const int count : {40, 36, 32, 28, 24, 16, 8})
            candidates.append(list.mid(0, count));
        std::optional<qsizetype> expected;
        for (qsizetype k = 0; k < candidates.size() && !expected; ++k) {
            if (PackerFixture(options).packer.fitsAll(candidates[k], maximum))
                expected = k;
        }
        SCOPED_TRACE(std::to_string(threads) + " threads");
        ASSERT_TRUE(expected);
        ASSERT_GT(*expected, 0) << "the first candidates must not fit";
        EXPECT_EQ(PackerFixture(options).packer.firstThatFits(candidates, maximum), expected);
        EXPECT_EQ(PackerFixture(options).packer.firstThatFits(candidates.mid(0, *expected), maximum), std::nullopt);
        // An empty candidate fits without a trial; the ones after it are not asked.
        EXPECT_EQ(PackerFixture(options).packer.firstThatFits({candidates[0], {}, candidates.last()}, maximum), 1);
    }
}

// On a roomy sheet every check of a growing seed fits, answered by the trial it starts first.
// Whatever width the first answer came from, the following checks start with its order at the
// widest width, which every check has: most of them continue from the states the check before kept
// where their set joins.
TEST(SheetPacker, fitChecksOfAGrowingSeedContinueAtTheWidestWidth)
{
    const auto sprites = generateSprites(SpriteSetKind::ConcaveShapes, 30, 4);
    const QList<const PolySprite*> list = spriteList(sprites);
    PackOptions options = rotatingOptions(1, largeBudget);
    options.requireAllPlaced = true;
    options.threadCount = 1;
    PackerFixture f(options);
    QList<const PolySprite*> seed = list.mid(0, 10);
    int checks = 0;
    int continuing = 0;
    for (qsizetype next = seed.size(); next < list.size(); next += 2, ++checks) {
        f.packer.expectJoining({list.mid(next + 2, 2), list.mid(next + 4, 2)});
        const qint64 resumedBefore = f.packer.snapshots().resumedSprites();
        ASSERT_EQ(f.packer.firstThatFits({seed + list.mid(next, 2)}, QSize(1024, 1024)), 0) << next;
        continuing += f.packer.snapshots().resumedSprites() > resumedBefore ? 1 : 0;
        seed += list.mid(next, 2);
    }
    EXPECT_GE(continuing, checks / 2);
}

// Fit checks of a growing seed plus one more set, asked two at a time as the group packer asks
// them, answer as fresh packers asked each check alone do, while later checks take up the states
// earlier ones reached over the seed; told which sets come next, they take up more. The packing of
// the seed they accepted takes up their states too, under the cost of its first complete trial,
// and places every sprite where a fresh packer does.
TEST(SheetPacker, fitChecksOfAGrowingSeedAnswerLikeFreshPackers)
{
    struct Case
    {
        SpriteSetKind kind;
        unsigned seed;
        double scale;
        int threads;
    };
    qint64 resumed = 0;
    qint64 resumedExpecting = 0;
    qint64 resumedByPackings = 0;
    for (const Case& c : {Case{SpriteSetKind::ConcaveShapes, 5, 0.8, 1}, Case{SpriteSetKind::ConcaveShapes, 9, 0.9, 4},
                          Case{SpriteSetKind::PowerLaw, 3, 0.85, 1}, Case{SpriteSetKind::PowerLaw, 7, 0.9, 4}}) {
        SCOPED_TRACE(std::string(spriteSetName(c.kind)) + " " + std::to_string(c.seed));
        const auto sprites = generateSprites(c.kind, 36, c.seed);
        const QList<const PolySprite*> list = spriteList(sprites);
        PackOptions options = rotatingOptions(1, largeBudget);
        options.requireAllPlaced = true;
        options.threadCount = c.threads;
        const QSize maximum = PackerFixture(options).pack(list, QSize(1024, 1024)).sheetSize * c.scale;
        for (const bool expecting : {false, true}) {
            SCOPED_TRACE(expecting ? "told the next sets" : "not told");
            PackerFixture shared(options);
            QList<const PolySprite*> seed = list.mid(0, 12);
            for (qsizetype next = seed.size(); next < list.size();) {
                const QList<QList<const PolySprite*>> candidates{seed + list.mid(next, 2),
                                                                 seed + list.mid(next + 2, 2)};
                std::optional<qsizetype> expected;
                for (qsizetype k = 0; k < candidates.size() && !expected; ++k) {
                    if (PackerFixture(options).packer.fitsAll(candidates[k], maximum))
                        expected = k;
                }
                if (expecting)
                    shared.packer.expectJoining({list.mid(next + 4, 2), list.mid(next + 6, 2)});
                ASSERT_EQ(shared.packer.firstThatFits(candidates, maximum), expected) << next;
                if (expected)
                    seed = candidates[*expected];
                next += expected == 0 ? 2 : 4;
            }
            (expecting ? resumedExpecting : resumed) += shared.packer.snapshots().resumedSprites();
            const qint64 resumedByChecks = shared.packer.snapshots().resumedSprites();
            const Packed packed = shared.packComplete(seed, maximum);
            resumedByPackings += shared.packer.snapshots().resumedSprites() - resumedByChecks;
            // A seed a check accepted packs completely; the first one may not.
            EXPECT_TRUE(seed.size() == 12 || packed.unplaced.isEmpty());
            expectSamePacking(packed, PackerFixture(options).packComplete(seed, maximum));
        }
    }
    EXPECT_GT(resumed, 0);
    EXPECT_GT(resumedExpecting, resumed);
    EXPECT_GT(resumedByPackings, 0);
}
