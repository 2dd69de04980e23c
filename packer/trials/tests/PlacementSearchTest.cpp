/*
 * Checks the search for a sprite's place on a sheet mask: the grid phase says which positions are
 * allowed, the scan finds the first free one in reading order, the position cache lets a later
 * scan start further on, and the refiner picks the best place from there. Small tests fix each
 * part by hand. A randomized loop then runs them together as a packing trial would, stamping each
 * result into the mask, and compares every answer with slow searches that rest on the mask's plain
 * collision test.
 */
#include "GridPhase.h"
#include "MaskTestSupport.h"
#include "PlacementCandidate.h"
#include "PlacementRefiner.h"
#include "PlacementScan.h"
#include "PositionCache.h"
#include "SheetMask.h"
#include "SpriteVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

// With step 4 and phase 3 the columns 3, 7, 11 and so on pass. The remainder test needs
// coordinates that are not negative, which the caller checks first.
bool onGrid(const GridPhase& phase, QPoint p)
{
    return phase.step <= 1 || (p.x() % phase.step == phase.x && p.y() % phase.step == phase.y);
}

// The range tests come before the collision test, so the mask is asked only about positions that
// lie inside it. A negative coordinate simply does not fit, and the refinement below relies on
// that when it looks left of column 0.
bool fits(const SheetMask& mask, const SpriteVariant& v, const GridPhase& phase, QPoint p)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() + v.paddedMask.width() <= mask.width()
        && p.y() + v.paddedMask.height() <= mask.rows() && onGrid(phase, p) && !mask.collides(v, p);
}

// Walks positions row by row; the start column applies to the start row only, and later rows begin
// at column 0.
std::optional<QPoint> bruteFirst(const SheetMask& mask, const SpriteVariant& v, const GridPhase& phase, QPoint start)
{
    for (int y = start.y(); y + v.paddedMask.height() <= mask.rows(); ++y)
        for (int x = y == start.y() ? start.x() : 0; x + v.paddedMask.width() <= mask.width(); ++x)
            if (fits(mask, v, phase, QPoint(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

PlacementCandidate bruteRefine(const SheetMask& mask, const SpriteVariant& v, const GridPhase& phase, QPoint first,
                               int lastRow)
{
    // Distance from the position to the sprite's last row without the lower padding. A sprite 10
    // rows high with padding 2 has a padded mask of 14 rows, so this is 11.
    const int bottom = v.paddedMask.height() - v.padding - 1;
    // Rows by which the sprite would push the lowest occupied row further down; 0 when it ends at
    // or above that row.
    auto growth = [&](int y) { return std::max(0, y + bottom - mask.maxRow()); };
    PlacementCandidate best{first.x(), first.y(), growth(first.y()), mask.contactScore(v, first)};
    // If the first position already grows the sheet, only its own row is searched. Otherwise the
    // search goes at most 64 rows further, and never to a row where the sprite would start to add
    // growth.
    const int last = growth(first.y()) > 0 ? first.y() : std::min({lastRow, first.y() + 64, mask.maxRow() - bottom});
    for (int y = first.y(); y <= last; ++y)
        for (int x = 0; x + v.paddedMask.width() <= mask.width(); ++x) {
            const QPoint p(x, y);
            // Only positions that cannot move one cell left, or one cell up below the first row,
            // are weighed. On a grid with a step above 1 the neighbouring cell is off the grid and
            // never fits, so there each allowed free position counts.
            if (!fits(mask, v, phase, p) || fits(mask, v, phase, QPoint(x - 1, y))
                || (y > first.y() && fits(mask, v, phase, QPoint(x, y - 1))))
                continue;
            const PlacementCandidate candidate{x, y, growth(y), mask.contactScore(v, p)};
            if (candidate.isBetterThan(best))
                best = candidate;
        }
    return best;
}

bool sameCandidate(const PlacementCandidate& a, const PlacementCandidate& b)
{
    return a.x == b.x && a.y == b.y && a.growth == b.growth && a.contact == b.contact;
}

TEST(PlacementCandidate, orderTable)
{
    // The values of a candidate are x, y, growth and contact. In the last row the growth of
    // INT_MAX loses to 100 although that candidate lies further up and left.
    const struct
    {
        PlacementCandidate a, b;
        bool better;
    } cases[] = {
        {{5, 5, 0, 0}, {0, 0, 1, 9}, true},   // less growth wins over everything
        {{5, 5, 2, 7}, {0, 0, 2, 6}, true},   // then more contact
        {{5, 4, 2, 7}, {0, 5, 2, 7}, true},   // then the upper one
        {{3, 4, 2, 7}, {4, 4, 2, 7}, true},   // then the left one
        {{3, 4, 2, 7}, {3, 4, 2, 7}, false},  // equal is not better
        {{0, 0, INT_MAX, -1}, {9, 9, 100, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.isBetterThan(c.b), c.better);
}

TEST(GridPhase, alignsRotatedOriginToTheGrid)
{
    // The phase is the smallest non-negative shift that brings border + phase + origin to a
    // multiple of the grid. For grid 4, border 2 and origin (5, -9), 7 needs 1 more to reach 8 and
    // -7 needs 3 to reach -4. Grids 0 and 1 both give step 1, which allows every position.
    const struct
    {
        int grid, border;
        QPoint origin;
        GridPhase phase;
    } cases[] = {
        {1, 5, {-3, 7}, {1, 0, 0}},
        {0, 5, {-3, 7}, {1, 0, 0}},
        {4, 1, {0, 0}, {4, 3, 3}},
        {4, 0, {-10, -20}, {4, 2, 0}},
        {4, 2, {5, -9}, {4, 1, 3}},
    };
    for (const auto& c : cases) {
        const GridPhase phase = gridPhase(c.grid, c.border, c.origin);
        EXPECT_EQ(phase, c.phase);
        if (phase.step > 1) {
            EXPECT_EQ((c.border + phase.x + c.origin.x()) % c.grid, 0);
            EXPECT_EQ((c.border + phase.y + c.origin.y()) % c.grid, 0);
        }
    }
}

TEST(PositionCache, keysByHashAndPhase)
{
    PositionCache cache;
    // An unknown key starts at the top left, so a miss costs a full scan but skips no position.
    EXPECT_EQ(cache.start(42, {4, 1, 2}), QPoint(0, 0));
    cache.store(42, {4, 1, 2}, QPoint(7, 9));
    cache.store(42, {4, 2, 1}, QPoint(1, 1));
    // A hash with all bits set is an ordinary key and must not be mistaken for an empty slot.
    cache.store(~quint64(0), {4, 1, 2}, QPoint(3, 3));
    EXPECT_EQ(cache.start(42, {4, 1, 2}), QPoint(7, 9));
    EXPECT_EQ(cache.start(~quint64(0), {4, 1, 2}), QPoint(3, 3));
    cache.store(42, {4, 1, 2}, QPoint(8, 9));
    EXPECT_EQ(cache.start(42, {4, 1, 2}), QPoint(8, 9));
    // Four stores leave three entries, because the last one replaced the position under an
    // existing key.
    EXPECT_EQ(cache.size(), 3u);
}

TEST(PlacementScan, gridFourWithBorderOneTakesEveryFourthCell)
{
    BitMask dot(1, 1);
    dot.set(0, 0);
    const SpriteVariant v(dot, 0, 0);
    const GridPhase phase = gridPhase(4, 1, QPoint(0, 0));
    SheetMask mask(MaskGeometry{20, 20, 20, 0, 1, 1});
    PlacementScan scan(mask, v, phase);
    ASSERT_TRUE(scan.testRow(3, 0));
    // Phase 3 on a 20 cell row leaves five columns; bit x of the candidate words stands for column
    // x.
    EXPECT_EQ(scan.candidates()[0], quint64((1 << 3) | (1 << 7) | (1 << 11) | (1 << 15) | (1 << 19)));
    for (int y : {0, 1, 2, 4, 5, 6})
        EXPECT_FALSE(scan.testRow(y, 0));
    EXPECT_TRUE(scan.testRow(7, 0));
    EXPECT_EQ(scan.findFirst(QPoint(0, 0)), QPoint(3, 3));
    EXPECT_EQ(scan.findFirst(QPoint(4, 3)), QPoint(7, 3));
}

TEST(PlacementScan, exactWidthAndFullLastWord)
{
    BitMask bar(64, 1);
    bar.setSpan(0, 64, 0);
    const SpriteVariant v(bar, 0, 0);
    SheetMask exact(MaskGeometry{64, 4, 4, 0, 64, 64});
    PlacementScan scan(exact, v);
    EXPECT_EQ(scan.maxX(), 0);
    ASSERT_TRUE(scan.testRow(0, 0));
    // A sprite as wide as the sheet can stand only at column 0, so just the lowest bit may be set.
    EXPECT_EQ(scan.candidates()[0], 1u);
    EXPECT_EQ(scan.candidates().size(), 2u);

    // maxX % 64 == 63: the last candidate word keeps all its bits.
    BitMask dot(1, 1);
    dot.set(0, 0);
    const SpriteVariant small(dot, 0, 0);
    SheetMask wide(MaskGeometry{128, 4, 4, 0, 1, 1});
    PlacementScan wideScan(wide, small);
    EXPECT_EQ(wideScan.maxX(), 127);
    ASSERT_TRUE(wideScan.testRow(1, 0));
    EXPECT_EQ(wideScan.candidates()[1], ~quint64(0));

    // Too wide: no position at all.
    SheetMask narrow(MaskGeometry{63, 4, 4, 0, 64, 64});
    PlacementScan none(narrow, v);
    EXPECT_FALSE(none.findFirst(QPoint(0, 0)).has_value());
}

TEST(PlacementScan, startColumnLimitsOnlyTheStartRow)
{
    BitMask dot(1, 1);
    dot.set(0, 0);
    const SpriteVariant v(dot, 0, 0);
    SheetMask mask(MaskGeometry{10, 10, 10, 0, 1, 1});
    BitMask row(10, 1);
    row.setSpan(0, 10, 0);
    const SpriteVariant line(row, 0, 0);
    mask.stamp(line, QPoint(0, 0));
    mask.stamp(v, QPoint(0, 1));
    PlacementScan scan(mask, v);
    EXPECT_EQ(scan.findFirst(QPoint(5, 1)), QPoint(5, 1));
    EXPECT_EQ(scan.findFirst(QPoint(9, 2)), QPoint(9, 2));
    mask.stamp(v, QPoint(9, 2));
    // With (9, 2) taken the scan moves on to row 3 and has to take column 0 again, not column 9.
    EXPECT_EQ(scan.findFirst(QPoint(9, 2)), QPoint(0, 3));
}

TEST(PlacementScan, nonPowerRunUsesTwoOverlappingWindows)
{
    // A run of 5 = 4 + 1: the fit must see a blocked cell at offset 4 that one 4-window would miss.
    BitMask run(5, 1);
    run.setSpan(0, 5, 0);
    const SpriteVariant v(run, 0, 0);
    BitMask dot(1, 1);
    dot.set(0, 0);
    const SpriteVariant blocker(dot, 0, 0);
    SheetMask mask(MaskGeometry{12, 2, 2, 0, 5, 5});
    mask.stamp(blocker, QPoint(4, 0));
    PlacementScan scan(mask, v);
    // Starting at 0 the run covers cells 0 to 4. The window over 0 to 3 is free, but the one over
    // 1 to 4 meets the blocker. Starts 1 to 4 cover the blocker too, which leaves 5.
    EXPECT_EQ(scan.firstFitIn(0, 0), 5);
    EXPECT_EQ(scan.firstFitIn(1, 0), 0);
}

struct SearchCase
{
    int grid;
    int border;
};

class PlacementSearchRandom : public ::testing::TestWithParam<SearchCase>
{
};

// A trial-like loop: grow, scan (from the cache and from (0, 0)), refine, stamp; every answer is
// checked against brute force over the plain collision test.
TEST_P(PlacementSearchRandom, agreesWithBruteForce)
{
    const SearchCase param = GetParam();
    // The seed depends on the parameters, so each case draws its own numbers and a failure can be
    // repeated.
    std::mt19937 rng(100 + param.grid * 10 + param.border);
    int placed = 0;
    int refinedAway = 0;
    for (int iteration = 0; iteration < 10; ++iteration) {
        SCOPED_TRACE(iteration);
        const int padding = std::uniform_int_distribution<int>(0, 2)(rng);
        std::vector<SpriteVariant> variants;
        for (int i = 0; i < 5; ++i) {
            // Every fourth iteration allows sprites wider than a 64 bit word, some of them wider
            // than the sheet, which the loop below has to survive.
            const int w = std::uniform_int_distribution<int>(1, iteration % 4 == 0 ? 90 : 14)(rng);
            const int h = std::uniform_int_distribution<int>(1, iteration % 5 == 0 ? 70 : 10)(rng);
            variants.emplace_back(randomBlob(rng, w, h), padding, 0);
        }
        const int width = std::uniform_int_distribution<int>(40, 200)(rng);
        SheetMask mask(geometryFor(variants, width, 150, 10, padding));
        PositionCache cache;
        for (int step = 0; step < 25; ++step) {
            const std::size_t index = std::uniform_int_distribution<std::size_t>(0, variants.size() - 1)(rng);
            const SpriteVariant& v = variants[index];
            // Leaves room to put the sprite below everything stamped so far. The extra rows give
            // as many start rows as the grid has steps, so one of them is in phase: with grid 4,
            // the rows from maxRow + 1 to maxRow + 4. The height limit can still cut this short,
            // and then there may be no position.
            mask.growTo(std::max(10 + 2 * padding, mask.maxRow() + v.paddedMask.height() + param.grid));
            // Varying origins give the same mask different phases on a real grid, so the cache has
            // to keep their positions apart.
            const QPoint origin(std::uniform_int_distribution<int>(-3, 3)(rng), -int(index));
            const GridPhase phase = gridPhase(param.grid, param.border, origin);

            PlacementScan fresh(mask, v, phase);
            const std::optional<QPoint> fromZero = fresh.findFirst(QPoint(0, 0));
            ASSERT_EQ(fromZero, bruteFirst(mask, v, phase, QPoint(0, 0)));
            const QPoint start = cache.start(v.maskHash, phase);
            PlacementScan scan(mask, v, phase);
            const std::optional<QPoint> first = scan.findFirst(start);
            // Starting from the cache must not change the answer. Stamps only take cells away and
            // growth only adds rows at the bottom, so whatever was blocked before a stored
            // position stays blocked.
            ASSERT_EQ(first, fromZero) << "cache start " << start.x() << "," << start.y();
            if (!first)
                continue;
            // The first fit is stored, not the refined place. The refined one may lie further on
            // while the first stays free, and a scan starting there would miss it.
            cache.store(v.maskHash, phase, *first);

            PlacementRefiner refiner(mask, v, scan);
            const PlacementCandidate best = refiner.refine(*first);
            const PlacementCandidate expected = bruteRefine(mask, v, phase, *first, scan.lastRow(first->y()));
            ASSERT_TRUE(sameCandidate(best, expected))
                << best.x << "," << best.y << " vs " << expected.x << "," << expected.y;
            ASSERT_FALSE(mask.collides(v, QPoint(best.x, best.y)));
            refinedAway += QPoint(best.x, best.y) != *first;
            mask.stamp(v, QPoint(best.x, best.y));
            ++placed;
        }
    }
    // Guards against a run that proves nothing because hardly any sprite was placed or the refiner
    // never moved one.
    EXPECT_GT(placed, 100);
    EXPECT_GT(refinedAway, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, PlacementSearchRandom,
                         ::testing::Values(SearchCase{1, 0}, SearchCase{4, 0}, SearchCase{4, 1}, SearchCase{4, 3}));

TEST(PlacementScan, aBlockedSheetRowRejectsEveryRowThatPutsTheSpriteOnIt)
{
    BitMask bar(36, 1);
    bar.setSpan(0, 36, 0);
    BitMask square(10, 10);
    for (int y = 0; y < 10; ++y)
        square.setSpan(0, 10, y);
    const std::vector<SpriteVariant> variants{SpriteVariant(bar, 0, 0), SpriteVariant(square, 0, 0)};
    SheetMask mask(geometryFor(variants, 40, 40, 40, 0));
    // Sheet row 20 keeps a free run of 4 cells only.
    mask.stamp(variants[0], QPoint(0, 20));

    PlacementScan scan(mask, variants[1]);
    EXPECT_FALSE(scan.testRow(11, 0));
    // Placed at row 11 the square covers rows 11 to 20, and row 20 has no room for 10 cells in a
    // row. Starts 12 to 20 cover that row as well, nine further rows that need no test of their
    // own.
    EXPECT_EQ(scan.rowsAlsoRejected(), 9);
    EXPECT_TRUE(scan.testRow(10, 0));
    EXPECT_EQ(scan.rowsAlsoRejected(), 0);
    EXPECT_EQ(scan.findFirst(QPoint(5, 11)), QPoint(0, 21));
}

TEST(PlacementScan, rowTestAcceptsExactlyNonCollidingColumns)
{
    std::mt19937 rng(77);
    int skipped = 0;
    for (int iteration = 0; iteration < 15; ++iteration) {
        std::vector<SpriteVariant> variants;
        for (int i = 0; i < 3; ++i)
            variants.emplace_back(randomBlob(rng, std::uniform_int_distribution<int>(1, 80)(rng),
                                             std::uniform_int_distribution<int>(1, 80)(rng)),
                                  1, 0);
        SheetMask mask(geometryFor(variants, 230, 400, 300, 1));
        for (int i = 0; i < 30; ++i) {
            const SpriteVariant& v = variants[std::size_t(i % 3)];
            const QPoint at(std::uniform_int_distribution<int>(0, mask.width() - v.paddedMask.width())(rng),
                            std::uniform_int_distribution<int>(0, mask.rows() - v.paddedMask.height())(rng));
            mask.stamp(v, at);
        }
        for (const SpriteVariant& v : variants) {
            PlacementScan scan(mask, v);
            // The last row tested is the last one where the padded mask still lies inside the
            // sheet; steps of 7 keep the brute force affordable.
            for (int y = 0; y + v.paddedMask.height() <= mask.rows(); y += 7) {
                const int startX = std::uniform_int_distribution<int>(0, scan.maxX())(rng);
                const bool any = scan.testRow(y, startX);
                bool expectedAny = false;
                for (int x = 0; x <= scan.maxX(); ++x) {
                    const bool expected = x >= startX && !mask.collides(v, QPoint(x, y));
                    expectedAny = expectedAny || expected;
                    // The candidate words are read only after an accepted row; a rejected one is
                    // checked through the return value alone.
                    if (any) {
                        ASSERT_EQ(bool((scan.candidates()[x / 64] >> (x % 64)) & 1u), expected) << x << "," << y;
                    }
                }
                ASSERT_EQ(any, expectedAny) << "row " << y;
                // The rows a rejection also rules out hold no fitting column either.
                const int alsoRejected = any ? 0 : scan.rowsAlsoRejected();
                for (int d = 1; d <= alsoRejected && y + d + v.paddedMask.height() <= mask.rows(); ++d) {
                    // Checked from column 0, although the row test began at startX: skipping a
                    // whole row is right only if no column in it fits.
                    for (int x = 0; x <= scan.maxX(); ++x)
                        ASSERT_TRUE(mask.collides(v, QPoint(x, y + d))) << x << "," << y + d;
                    ++skipped;
                }
            }
        }
    }
    EXPECT_GT(skipped, 0);
}

} // namespace
