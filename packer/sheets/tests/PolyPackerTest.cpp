/*
 * Tests the polygon packer from single decisions up to whole packs of generated sprites. A test
 * typically sets the options, adds sprites by raw pointer, calls pack with a sheet size, and reads
 * back placements, unplaced sprites, borders and free blocks. A packer keeps its state between
 * calls, so several tests pack repeatedly to check continuing, shrinking, restarting and recovery
 * after an exception. Geometric results go through expectClean, which relies on an independent
 * placement check that has a test of its own at the end. The sprites must outlive the packer's use
 * of them.
 */
#include "GeneratedSprites.h"
#include "PlacementCheck.h"
#include "PolyPacker.h"
#include "TestSprite.h"

#include <ClipperGeometry.h>
#include <IAbortCheck.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Polyvane::testing;

namespace {

// The result only borrows the sprites, so the SpriteList has to stay alive while a packer or
// listener uses these pointers.
QList<const PolySprite*> pointers(const SpriteList& sprites)
{
    QList<const PolySprite*> list;
    for (const auto& sprite : sprites)
        list.append(sprite.get());
    return list;
}

QList<const PolySprite*> placedSprites(const QList<SpritePlacement>& placements)
{
    QList<const PolySprite*> sprites;
    for (const SpritePlacement& placement : placements)
        sprites.append(placement.sprite);
    return sprites;
}

// Records the order in which sprites are reported, so that tests can compare it with the order of
// the packer's placements.
class RecordingListener : public PolyPacker::ProgressListener
{
public:
    void spritePlaced(const SpritePlacement& placement) override { placed.append(placement.sprite); }
    QList<const PolySprite*> placed;
};

// Reports an abort from the given poll on (0: from the first).
class CountingAbortCheck : public IAbortCheck
{
public:
    explicit CountingAbortCheck(int abortAt) : abortAt(abortAt) {}
    // Counts every poll, including those that report an abort. With abortAt 1 the first poll sees
    // 0 >= 1 and returns 0, the second sees 1 >= 1 and returns 1, as do all later ones. The
    // counter is mutable because the interface makes this method const.
    int isAborted() const override { return polls++ >= abortAt ? 1 : 0; }
    int abortAt;
    mutable int polls = 0;
};

// Checks placements against the used size, which is tighter than the sheet: a sprite within the
// sheet but beyond the reported used size counts as outside. The used size itself must fit the
// sheet.
void expectClean(const PolyPacker& packer, int borderPadding, int shapePadding)
{
    const QSize used = packer.usedSize();
    EXPECT_LE(used.width(), packer.sheetSize().width());
    EXPECT_LE(used.height(), packer.sheetSize().height());
    const CoverageReport report = checkPlacements(packer.placements(), used, borderPadding, shapePadding);
    EXPECT_EQ(report.overlaps, 0);
    EXPECT_EQ(report.outside, 0);
    EXPECT_EQ(report.tooClose, 0);
}

} // namespace

TEST(PolyPackerTest, PackWithoutItemsStartsAnEmptySheet)
{
    struct Case
    {
        QSize fixedSize;
        QSize sheet;
        QSize used;
        int borders;
    };
    // A fixed side replaces the size passed to pack, and 0 leaves that side free: 64 x 0 on 100 x
    // 80 gives a 64 x 80 sheet. The fixed side also counts as used from the start, even with
    // nothing placed.
    const Case cases[] = {
        {QSize(), QSize(100, 80), QSize(0, 0), 2},
        {QSize(64, 0), QSize(64, 80), QSize(64, 0), 3},  // a fixed width also closes the right border
        {QSize(0, 32), QSize(100, 32), QSize(0, 32), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixedSize.width() << "x" << c.fixedSize.height());
        PolyPacker packer;
        packer.setSizeOptions(false, false, c.fixedSize, 1);
        packer.pack(100, 80, false);
        EXPECT_TRUE(packer.placements().isEmpty());
        EXPECT_TRUE(packer.unplacedSprites().isEmpty());
        EXPECT_EQ(packer.sheetSize(), c.sheet);
        EXPECT_EQ(packer.usedSize(), c.used);
        EXPECT_EQ(packer.borderRegions().size(), c.borders);
        // With nothing placed, a single free block has to cover the whole sheet; the assertion
        // also protects the call to first().
        ASSERT_EQ(packer.freeList().blocks().size(), 1);
        EXPECT_EQ(packer.freeList().blocks().first()->bounds, QRect(QPoint(0, 0), c.sheet));
    }
}

TEST(PolyPackerTest, SpriteTooLargeInBothOrientationsStaysUnplaced)
{
    // 60 x 60 exceeds 50 x 50 whichever way it is turned. It must not stop the sprites after it:
    // flat (20 + 5 = 25) is still placed before small (10 + 10 = 20).
    const TestSprite huge({rectShape(0, 0, 60, 60)});
    const TestSprite small({rectShape(3, 4, 10, 10)});
    const TestSprite flat({rectShape(0, 0, 20, 5)});
    PolyPacker packer;
    packer.setAllowRotation(true);
    packer.addSprites({&small, &huge, &flat});
    packer.pack(50, 50, false);
    EXPECT_EQ(packer.unplacedSprites(), QList<const PolySprite*>{&huge});
    EXPECT_EQ(placedSprites(packer.placements()), (QList<const PolySprite*>{&flat, &small}));
    expectClean(packer, 0, 0);
}

TEST(PolyPackerTest, TurnsItemsOnlyWhenAllowed)
{
    // 10 x 40 fits a 40 x 10 sheet only after a quarter turn, so the permission alone decides
    // whether it is placed. Either direction of turning is accepted.
    const TestSprite tall({rectShape(5, 5, 10, 40)});
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        PolyPacker packer;
        packer.setAllowRotation(allow);
        packer.addSprite(&tall);
        packer.pack(40, 10, false);
        EXPECT_EQ(packer.placements().size(), allow ? 1 : 0);
        EXPECT_EQ(packer.unplacedSprites().size(), allow ? 0 : 1);
        if (allow) {
            const int rotation = packer.placements().first().rotation;
            EXPECT_TRUE(rotation == 90 || rotation == 270);
            expectClean(packer, 0, 0);
        }
    }
}

TEST(PolyPackerTest, PlacesLargestBoundsFirstAndEqualSumsInReverseAddingOrder)
{
    const TestSprite a({rectShape(0, 0, 10, 20)});
    const TestSprite b({rectShape(0, 0, 20, 10)});
    const TestSprite c({rectShape(0, 0, 5, 5)});
    const TestSprite d({rectShape(0, 0, 40, 3)});
    RecordingListener listener;
    PolyPacker packer;
    packer.setProgressListener(&listener);
    packer.addSprites({&c, &a, &b, &d});
    packer.pack(100, 100, false);
    // Width plus height sets the order: d has 43, a and b have 30 each, c has 10. b was added
    // after a and therefore goes first among the equals.
    const QList<const PolySprite*> expected{&d, &b, &a, &c};
    EXPECT_EQ(listener.placed, expected);
    EXPECT_EQ(placedSprites(packer.placements()), expected);
}

TEST(PolyPackerTest, AbortLeavesEveryPendingSpriteUnplacedInAscendingOrder)
{
    const TestSprite a({rectShape(0, 0, 10, 20)});
    const TestSprite b({rectShape(0, 0, 5, 5)});
    const TestSprite c({rectShape(0, 0, 40, 3)});
    struct Case
    {
        int abortAt;
        QList<const PolySprite*> placed;
        QList<const PolySprite*> unplaced;
    };
    // Sprites go in order of width plus height: c (43), a (30), b (10). Letting one poll pass must
    // place exactly one sprite, so the abort is polled once per sprite, before it is placed. What
    // remains is listed smallest first, the reverse of the placing order.
    const Case cases[] = {
        {0, {}, {&b, &a, &c}},
        {1, {&c}, {&b, &a}},
        {3, {&c, &a, &b}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.abortAt);
        CountingAbortCheck abort(k.abortAt);
        PolyPacker packer;
        packer.setAbortCheck(&abort);
        packer.addSprites({&a, &b, &c});
        packer.pack(100, 100, false);
        EXPECT_EQ(placedSprites(packer.placements()), k.placed);
        EXPECT_EQ(packer.unplacedSprites(), k.unplaced);
    }
}

TEST(PolyPackerTest, BestPositionNeedsAMarginOfTwoAfterRounding)
{
    struct Case
    {
        double first, second;
        bool secondWins;
    };
    // Scores are rounded before they are compared: 10.4 and 11.6 become 10 and 12, a margin of 2,
    // while 10.6 and 12.4 become 11 and 12, a margin of 1, although the raw gap is larger. In the
    // last case -2.5 has to round to -3, since -2 would be only 1 below -1.
    const Case cases[] = {
        {10.0, 11.0, false}, {10.0, 12.0, true},  {10.4, 11.6, true},  {10.6, 12.4, false},
        {-3.0, -1.0, true},  {-3.0, -2.0, false}, {-2.5, -1.6, false}, {-2.5, -1.4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        PolyPacker::BestPosition best;
        EXPECT_TRUE(best.offer(c.first, QPoint(1, 1), nullptr));
        EXPECT_TRUE(best.found);
        EXPECT_EQ(best.offer(c.second, QPoint(2, 2), nullptr), c.secondWins);
        EXPECT_EQ(best.position, c.secondWins ? QPoint(2, 2) : QPoint(1, 1));
    }
    // The score starts at minus infinity, so the first finite offer wins however low it is.
    PolyPacker::BestPosition none;
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.score, -std::numeric_limits<double>::infinity());
}

TEST(PolyPackerTest, RoundsUsedSizesToMultiplesPowersOfTwoAndSquares)
{
    struct Case
    {
        QSize size;
        int multiple;
        bool powerOfTwo, square;
        QSize rounded;
    };
    // A zero side stays zero instead of growing to 1. Options combine: 65 x 3 goes to powers of
    // two and then to the longer side, 128 x 128, and 30 x 41 with multiple 8 and powers of two
    // ends at 32 x 64, where the multiple alone would give 32 x 48.
    const Case cases[] = {
        {QSize(65, 64), 1, true, false, QSize(128, 64)},
        {QSize(1, 0), 1, true, false, QSize(1, 0)},
        {QSize(65, 3), 1, true, true, QSize(128, 128)},
        {QSize(30, 41), 8, false, false, QSize(32, 48)},
        {QSize(30, 41), 8, true, false, QSize(32, 64)},
        {QSize(30, 41), 1, false, true, QSize(41, 41)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolyPacker::roundedSize(c.size, c.multiple, c.powerOfTwo, c.square), c.rounded)
            << c.size.width() << "x" << c.size.height();
}

TEST(PolyPackerTest, PowerOfTwoSheetsGrowInPowerOfTwoSteps)
{
    const SpriteList sprites = generateSprites(SpriteSetKind::Rectangles, 12, 7);
    PolyPacker packer;
    packer.setSizeOptions(false, true, QSize(), 1);
    packer.setAllowRotation(true);
    packer.addSprites(pointers(sprites));
    packer.pack(512, 512, false);
    ASSERT_TRUE(packer.unplacedSprites().isEmpty());
    const QSize used = packer.usedSize();
    // Rounding leaves a size unchanged only if both sides already are powers of two, so this
    // checks the used size without fixing its value.
    EXPECT_EQ(PolyPacker::roundedSize(used, 1, true, false), used);
    expectClean(packer, 0, 0);
}

TEST(PolyPackerTest, BordersCloseWhenTheUsedSizeReachesTheSheet)
{
    struct Case
    {
        QSize sheet;
        QRect closingStrip;
    };
    // The item fills the whole sheet width or height; the strip lies outside, border padding 0.
    const Case cases[] = {
        {QSize(40, 100), QRect(40, -20, 20, 140)},
        {QSize(100, 10), QRect(0, 10, 100, 20)},
    };
    const TestSprite item({rectShape(0, 0, 40, 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet.width());
        PolyPacker packer;
        // Packing with no sprites opens the sheet with its two initial borders, so the next pack
        // shows that placing the item is what closes the third.
        packer.pack(c.sheet.width(), c.sheet.height(), false);
        EXPECT_EQ(packer.borderRegions().size(), 2);
        packer.addSprite(&item);
        packer.pack(c.sheet.width(), c.sheet.height(), false);
        ASSERT_EQ(packer.placements().size(), 1);
        ASSERT_EQ(packer.borderRegions().size(), 3);
        EXPECT_EQ(packer.borderRegions()[2]->bounds, c.closingStrip);
        for (const PolyPacker::RegionPointer& border : packer.borderRegions())
            EXPECT_TRUE(packer.occupiedRegions().contains(border));
        // Three borders plus the placed item.
        EXPECT_EQ(packer.occupiedRegions().size(), 4);
    }
}

TEST(PolyPackerTest, DegenerateSheetsAndEmptySpritesEndUnplaced)
{
    const TestSprite empty(QList<PolyShape>{});
    const TestSprite small({rectShape(0, 0, 4, 4)});
    struct Case
    {
        QSize sheet;
        int borderPadding;
    };
    // A border padding of 5 on both sides leaves 10 - 2 * 5 = 0 pixels, and 8 leaves a negative
    // width. Such sheets must leave their sprites unplaced and not fail.
    const Case cases[] = {{QSize(0, 0), 0}, {QSize(-5, 20), 0}, {QSize(10, 10), 5}, {QSize(10, 10), 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet.width() << "x" << c.sheet.height() << " padding " << c.borderPadding);
        PolyPacker packer;
        packer.setPadding(c.borderPadding, 0);
        packer.setAllowRotation(true);
        packer.addSprites({&empty, &small});
        packer.pack(c.sheet.width(), c.sheet.height(), false);
        EXPECT_TRUE(packer.placements().isEmpty());
        EXPECT_EQ(packer.unplacedSprites().size(), 2);
    }
    // On a sheet with room, the sprite without shapes is still refused while small is placed, so
    // the refusal comes from the sprite and not from lack of space.
    PolyPacker roomy;
    roomy.addSprites({&empty, &small});
    roomy.pack(10, 10, false);
    EXPECT_EQ(roomy.unplacedSprites(), QList<const PolySprite*>{&empty});
}

TEST(PolyPackerTest, SecondPackGoesOnAroundThePlacedItems)
{
    const TestSprite a({rectShape(0, 0, 30, 30)});
    const TestSprite b({rectShape(0, 0, 10, 10)});
    const TestSprite c({rectShape(0, 0, 10, 10)});
    const TestSprite d({rectShape(0, 0, 10, 10)});
    PolyPacker packer;
    packer.setPadding(2, 2);
    packer.addSprite(&a);
    packer.pack(200, 200, false);
    EXPECT_DOUBLE_EQ(packer.totalItemArea(), 900.0);

    packer.addSprite(&b);
    packer.pack(200, 200, false);
    // Packing again at an unchanged size places b but does not add its 100 to the total, which
    // stays at the 30 * 30 of a.
    EXPECT_DOUBLE_EQ(packer.totalItemArea(), 900.0);

    // A smaller sheet is shrunk to first, and the new item counts.
    packer.addSprite(&c);
    packer.pack(100, 60, false);
    EXPECT_EQ(packer.sheetSize(), QSize(100, 60));
    // The 900 from before plus 10 * 10 for c; b is still not counted.
    EXPECT_DOUBLE_EQ(packer.totalItemArea(), 1000.0);
    // After shrinking, a block may reach beyond the new sheet only if its area is 0, so that no
    // later sprite can be put there.
    for (const FreeList::BlockPointer& block : packer.freeList().blocks())
        EXPECT_TRUE(QRect(0, 0, 100, 60).contains(block->bounds) || block->area == 0.0);

    // A larger size leaves the sheet as it is.
    packer.addSprite(&d);
    packer.pack(300, 300, false);
    EXPECT_EQ(packer.sheetSize(), QSize(100, 60));
    EXPECT_EQ(placedSprites(packer.placements()), (QList<const PolySprite*>{&a, &b, &c, &d}));
    expectClean(packer, 2, 2);

    // Passing true starts over: the earlier placements are dropped and the sheet may take a new
    // size, so d can be added again although it was already placed.
    packer.addSprite(&d);
    packer.pack(50, 50, true);
    EXPECT_EQ(placedSprites(packer.placements()), QList<const PolySprite*>{&d});
    EXPECT_DOUBLE_EQ(packer.totalItemArea(), 100.0);
}

TEST(PolyPackerTest, PositionStepPutsEveryPlacementOnTheGrid)
{
    const SpriteList sprites = generateSprites(SpriteSetKind::ConcaveShapes, 10, 3);
    PolyPacker packer;
    packer.setPositionStep(8);
    packer.setAllowRotation(true);
    packer.addSprites(pointers(sprites));
    packer.pack(300, 300, false);
    EXPECT_TRUE(packer.unplacedSprites().isEmpty());
    // The grid applies to the translation of the sprite's own coordinates, not to the corner of
    // its placed bounds.
    for (const SpritePlacement& placement : packer.placements()) {
        EXPECT_EQ(placement.translation().x() % 8, 0);
        EXPECT_EQ(placement.translation().y() % 8, 0);
    }
    expectClean(packer, 0, 0);
}

TEST(PolyPackerTest, SpritePaddingFillsTheTextureCornersTheShapeReaches)
{
    const QSize texture(10, 10);
    // All three sprites have padding 2 on a 10 x 10 texture. full reaches all four texture
    // corners, oneCorner only the one at (0, 0), and inner none.
    const TestSprite full({rectShape(0, 0, 10, 10, texture)}, QSize(), 2);
    const TestSprite oneCorner({rectShape(0, 0, 8, 8, texture)}, QSize(), 2);
    const TestSprite inner({rectShape(1, 1, 8, 8, texture)}, QSize(), 2);
    const PolyPackerItem fullItem(&full);
    const PolyPackerItem oneCornerItem(&oneCorner);
    const PolyPackerItem innerItem(&inner);

    // Padding grows 10 to 10 + 2 * 2 = 14 per side, and the area is the full square because every
    // corner is filled. The other two have 12 x 12 bounds but stay below 144, since corners away
    // from the texture's are left cut; the one filled corner makes oneCorner larger than inner.
    EXPECT_DOUBLE_EQ(fullItem.area, 14.0 * 14.0);
    EXPECT_EQ(fullItem.bounds, QRect(-2, -2, 14, 14));
    EXPECT_EQ(innerItem.bounds, QRect(-1, -1, 12, 12));
    EXPECT_LT(innerItem.area, 144.0);
    EXPECT_GT(oneCornerItem.area, innerItem.area);
    EXPECT_LT(oneCornerItem.area, 144.0);
    // Outline coordinates are much finer than pixels. This point sits close to the padded corner
    // at (-2, -2), which is filled for oneCorner; the matching point near the corner (-1, -1) of
    // inner has to lie outside.
    const Clip::Point64 cornerPoint(-19000, -19000);
    EXPECT_EQ(Clip::pointInPolygon(cornerPoint, oneCornerItem.outline.front()), Clip::PointInPolygonResult::IsInside);
    EXPECT_EQ(Clip::pointInPolygon(Clip::Point64(-9000, -9000), innerItem.outline.front()),
              Clip::PointInPolygonResult::IsOutside);

    // The contact band reaches 15 pixels around the padded outline.
    EXPECT_EQ(pathsBounds(fullItem.contact), QRect(-17, -17, 44, 44));
}

TEST(PolyPackerTest, ACopyIsAnIndependentRollbackPoint)
{
    const SpriteList sprites = generateSprites(SpriteSetKind::Rectangles, 6, 11);
    PolyPacker packer;
    packer.addSprites(pointers(sprites).mid(0, 3));
    packer.pack(128, 128, false);
    const PolyPacker saved = packer;
    // Keeps the block list as it was at the time of the copy. Comparing it later shows that
    // packing on with the original did not change which blocks the copy holds.
    const QList<FreeList::BlockPointer> savedBlocks = saved.freeList().blocks();

    packer.addSprites(pointers(sprites).mid(3));
    packer.pack(128, 128, false);
    EXPECT_EQ(packer.placements().size(), 6);
    EXPECT_EQ(saved.placements().size(), 3);
    EXPECT_EQ(saved.freeList().blocks(), savedBlocks);

    // Returns to three placements; mid(5) adds just the last of six sprites, so the next pack ends
    // with 3 + 1 = 4.
    packer = saved;
    packer.addSprites(pointers(sprites).mid(5));
    packer.pack(128, 128, false);
    EXPECT_EQ(packer.placements().size(), 4);
    expectClean(packer, 0, 0);
}

TEST(PolyPackerTest, SpritesThatCannotBeBuiltLeaveNothingPending)
{
    const TestSprite good({rectShape(0, 0, 10, 10)});
    TestSprite broken({rectShape(0, 0, 10, 10)});
    broken.failure = TestSprite::Failure::Error;
    PolyPacker packer;
    // Adding a list is all or nothing: good comes before broken and could be built, yet it must
    // not stay pending after the throw. The pack that follows therefore finds nothing to place or
    // to report.
    EXPECT_THROW(packer.addSprites({&good, &broken}), Error);
    packer.pack(50, 50, false);
    EXPECT_TRUE(packer.placements().isEmpty());
    EXPECT_TRUE(packer.unplacedSprites().isEmpty());
}

TEST(PolyPackerTest, AnExceptionFromTheListenerLeavesAConsistentPacker)
{
    class ThrowingListener : public PolyPacker::ProgressListener
    {
    public:
        void spritePlaced(const SpritePlacement&) override
        {
            if (++calls == 2)
                throw std::runtime_error("listener failed");
        }
        int calls = 0;
    };
    const SpriteList sprites = generateSprites(SpriteSetKind::Rectangles, 5, 5);
    ThrowingListener listener;
    PolyPacker packer;
    packer.setProgressListener(&listener);
    packer.addSprites(pointers(sprites));
    EXPECT_THROW(packer.pack(200, 200, false), std::runtime_error);
    // A placement is stored before the listener hears of it, so the sprite whose report threw
    // counts as placed.
    EXPECT_EQ(packer.placements().size(), 2);

    // The listener throws on its second call only, so this pack runs through and places the
    // remaining three sprites without repeating the first two.
    packer.pack(200, 200, false);
    EXPECT_EQ(packer.placements().size(), 5);
    EXPECT_TRUE(packer.unplacedSprites().isEmpty());
    expectClean(packer, 0, 0);
}

TEST(PolyPackerTest, DebugOutputDescribesTheRegions)
{
    PolyPacker packer;
    packer.pack(64, 32, false);
    // An empty sheet has one rectangular free block with 4 vertices. The two occupied paths are
    // the initial borders, 2 * 4 = 8 vertices.
    EXPECT_EQ(packer.statistics(), "Free blocks:  1, paths:  1, vertices:  4 (max/avg vertices per block:  4/  4); "
                                   "Occupied paths:  2, vertices:  8 (max/avg vertices per path:  4/  4)");
    QTemporaryDir dir;
    const QString file = dir.filePath("occupied.svg");
    packer.dumpOccupiedSvg(file);
    QFile svg(file);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("viewBox=\"0 0 64 32\""));
    EXPECT_TRUE(text.trimmed().endsWith("</svg>"));
}

struct GeneratedCase
{
    SpriteSetKind kind;
    bool allowRotation;
    int borderPadding;
    int shapePadding;
    int spritePadding;
};

// Serves as the test name suffix, for which GoogleTest needs unique names of letters, digits and
// underscores; spelling out every field keeps the cases apart. The second case ends in
// TurnedBorder3Shape2Sprite0.
std::string caseName(const GeneratedCase& c)
{
    return std::string(spriteSetName(c.kind)) + (c.allowRotation ? "Turned" : "Upright") + "Border" +
           std::to_string(c.borderPadding) + "Shape" + std::to_string(c.shapePadding) + "Sprite" +
           std::to_string(c.spritePadding);
}

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter,
// instead of dumping its bytes.
void PrintTo(const GeneratedCase& c, std::ostream* out)
{
    *out << caseName(c);
}

class GeneratedShapesTest : public testing::TestWithParam<GeneratedCase>
{
};

TEST_P(GeneratedShapesTest, NeverOverlapsAndKeepsEveryShapeOnTheSheet)
{
    const GeneratedCase c = GetParam();
    const SpriteList sprites = generateSprites(c.kind, 16, 1234, c.spritePadding);
    RecordingListener listener;
    PolyPacker packer;
    packer.setAllowRotation(c.allowRotation);
    packer.setPadding(c.borderPadding, c.shapePadding);
    packer.setProgressListener(&listener);
    packer.addSprites(pointers(sprites));
    packer.pack(400, 400, false);

    EXPECT_TRUE(packer.unplacedSprites().isEmpty());
    EXPECT_EQ(listener.placed, placedSprites(packer.placements()));
    // Placed and unplaced together must be exactly the input, so a lost or doubled sprite is
    // noticed. Both lists are sorted by address because the packer reorders the sprites.
    QList<const PolySprite*> all = placedSprites(packer.placements()) + packer.unplacedSprites();
    std::sort(all.begin(), all.end());
    QList<const PolySprite*> expected = pointers(sprites);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    // The distance demanded between shapes is the sum of both paddings, 2 + 1 = 3 in the last
    // case; the border is checked with its own padding alone.
    expectClean(packer, c.borderPadding, c.shapePadding + c.spritePadding);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratedShapesTest,
    testing::Values(GeneratedCase{SpriteSetKind::Rectangles, false, 0, 0, 0},
                    GeneratedCase{SpriteSetKind::Rectangles, true, 3, 2, 0},
                    GeneratedCase{SpriteSetKind::ConcaveShapes, true, 0, 0, 0},
                    GeneratedCase{SpriteSetKind::ConcaveShapes, true, 2, 0, 2},
                    GeneratedCase{SpriteSetKind::Rings, true, 0, 0, 0},
                    GeneratedCase{SpriteSetKind::Rings, false, 1, 3, 0},
                    GeneratedCase{SpriteSetKind::Slivers, true, 0, 0, 0},
                    GeneratedCase{SpriteSetKind::Slivers, true, 2, 2, 0},
                    GeneratedCase{SpriteSetKind::PowerLaw, true, 0, 0, 0},
                    GeneratedCase{SpriteSetKind::PowerLaw, true, 2, 2, 1}),
    [](const testing::TestParamInfo<GeneratedCase>& info) { return caseName(info.param); });

// Checks the checker, so that a clean report in the other tests means something. Each kind of
// fault has a case that must be counted and a close neighbour or counterpart that must not be,
// apart from the border padding case.
TEST(PlacementCheckTest, SeesOverlapsStraysAndCloseNeighbours)
{
    const TestSprite a({rectShape(0, 0, 10, 10)});
    const TestSprite b({rectShape(0, 0, 10, 10)});
    const auto at = [](const PolySprite* sprite, int x, int y, int rotation = 0) {
        return SpritePlacement::fromTranslation(sprite, QPoint(x, y), rotation);
    };
    // Sprites that merely touch at x = 10 do not overlap; one pixel less and they do.
    EXPECT_EQ(checkPlacements({at(&a, 0, 0), at(&b, 10, 0)}, QSize(20, 10), 0, 0).overlaps, 0);
    EXPECT_GT(checkPlacements({at(&a, 0, 0), at(&b, 9, 0)}, QSize(20, 10), 0, 0).overlaps, 0);
    // A quarter turn swings the square to the left of its translation: at x = 0 it leaves the
    // sheet, at x = 20 it covers 10 to 20 and fits.
    EXPECT_GT(checkPlacements({at(&a, 10, 0), at(&b, 0, 0, 90)}, QSize(20, 10), 0, 0).outside, 0);
    EXPECT_EQ(checkPlacements({at(&a, 0, 0), at(&b, 20, 0, 90)}, QSize(20, 10), 0, 0).outside, 0);
    EXPECT_GT(checkPlacements({at(&a, 1, 1)}, QSize(12, 12), 2, 0).outside, 0);
    // The gap is 12 - 10 = 2, less than the 4 required; at x = 14 it is exactly 4, which is
    // enough.
    EXPECT_GT(checkPlacements({at(&a, 0, 0), at(&b, 12, 0)}, QSize(30, 10), 0, 4).tooClose, 0);
    EXPECT_EQ(checkPlacements({at(&a, 0, 0), at(&b, 14, 0)}, QSize(30, 10), 0, 4).tooClose, 0);
}
