/*
 * Checks the sheet mask, which stores free runs of cells as bit rows, against a plain grid of
 * booleans that follows the same growth and stamps. For each power of two a level marks the cells
 * where a free run of that length starts, and two stages combine the levels over blocks of 8 and
 * 64 rows. After each random stamp the helper recomputes all of this from the model and compares
 * bit by bit. Further tests rebuild a mask from another's cells, at the same or a smaller width,
 * and expect identical rows.
 */
#include "MaskTestSupport.h"
#include "SheetMask.h"
#include "SpriteVariant.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

// The lowest bit of a word is its leftmost cell, so cell 130 is bit 2 of word 2.
bool bitAt(const quint64* row, int c)
{
    return (row[c / 64] >> (c % 64)) & 1u;
}

// The occupancy of a sheet mask as a plain grid of mask cells.
class SheetModel
{
public:
    explicit SheetModel(int width) : m_width(width) {}

    // Never shrinks: a smaller number keeps the rows already there, and new rows start free.
    void growTo(int rows) { m_occupied.resize(std::size_t(std::max<int>(rows, int(m_occupied.size()))), std::vector<bool>(m_width)); }
    // The position is the corner of the padded mask, so the sprite's own pixels lie `padding`
    // further in. Only those are marked; the padding around them stays free for other sprites'
    // padding.
    void stamp(const SpriteVariant& v, QPoint position, int padding)
    {
        for (int y = 0; y < v.mask.height(); ++y)
            for (int x = 0; x < v.mask.width(); ++x)
                if (v.mask.test(x, y))
                    m_occupied[position.y() + padding + y][position.x() + padding + x] = true;
    }
    // Columns outside the sheet count as occupied, which makes the side edges act as walls. The
    // row has to exist already.
    bool isFree(int c, int r) const { return c >= 0 && c < m_width && !m_occupied[r][c]; }
    int rows() const { return int(m_occupied.size()); }

    // Inner cells with `padding` free cells on both sides, in the rows a stamp may reach; rows not
    // made yet are free.
    qint64 stampableCells(int padding, int rowLimit) const
    {
        // The larger of the two is used because a lowered height limit can fall below the rows
        // already made.
        const int end = std::max(rows(), rowLimit) - padding;
        qint64 cells = 0;
        for (int r = padding; r < end; ++r)
            for (int c = padding; c < m_width - padding; ++c) {
                bool free = true;
                // Looks sideways only. With padding 1 an occupied cell at column 5 rules out
                // columns 4, 5 and 6 of its own row and nothing in the rows above or below. For a
                // row not made yet the loop ends at once and the cell counts as free.
                for (int d = -padding; d <= padding && r < rows(); ++d)
                    free = free && isFree(c + d, r);
                cells += free ? 1 : 0;
            }
        return cells;
    }

    int contactScore(const SpriteVariant& v, QPoint position) const
    {
        int score = 0;
        const BitMask& halo = v.halo.halo;
        for (int row = 0; row < halo.height(); ++row)
            for (int u = 0; u < halo.width(); ++u) {
                if (!halo.test(u, row))
                    continue;
                // The halo reaches one cell beyond the padded mask on each side, so its corner
                // lies one row up and one column left of the position.
                const int r = position.y() - 1 + row, c = position.x() - 1 + u;
                // The top edge counts as contact, and so do the sides, as columns outside are
                // never free. Rows below the ones made so far add nothing.
                if (r < 0)
                    ++score;
                else if (r < rows() && !isFree(c, r))
                    ++score;
            }
        return score;
    }
    // The padded mask is held against occupied sprite cells, so the padding is kept between two
    // sprites once and not twice. The caller has to keep the rows inside the model.
    bool collides(const SpriteVariant& v, QPoint position) const
    {
        for (int y = 0; y < v.paddedMask.height(); ++y)
            for (int x = 0; x < v.paddedMask.width(); ++x)
                if (v.paddedMask.test(x, y) && !isFree(position.x() + x, position.y() + y))
                    return true;
        return false;
    }

private:
    int m_width;
    std::vector<std::vector<bool>> m_occupied;
};

void expectMaskMatchesModel(const SheetMask& mask, const SheetModel& model)
{
    ASSERT_EQ(mask.rows(), model.rows());
    // Bits past the sheet width are compared as well: they must be 0, so that no run appears to
    // continue beyond the right edge.
    const int bits = mask.stride() * 64;
    // runs[r][c]: free cells starting at c in row r; 0 from the width on.
    std::vector<std::vector<int>> runs(std::size_t(mask.rows()), std::vector<int>(std::size_t(bits) + 1, 0));
    int maxRow = -1;
    for (int r = 0; r < mask.rows(); ++r) {
        std::vector<int>& run = runs[std::size_t(r)];
        // Goes from right to left so that each cell extends the run of its right neighbour: two
        // free cells before an occupied one give 2, 1, 0. The spare last entry stays 0 and ends a
        // run at the sheet's edge.
        for (int c = mask.width() - 1; c >= 0; --c) {
            run[std::size_t(c)] = model.isFree(c, r) ? run[std::size_t(c) + 1] + 1 : 0;
            if (!model.isFree(c, r))
                maxRow = r;
        }
        ASSERT_EQ(mask.longestFreeRuns()[r], *std::max_element(run.begin(), run.end())) << "row " << r;
        // Level k has a bit where at least 2^k free cells start, so a run of 5 sets levels 0, 1
        // and 2 at its first cell.
        for (int k = 0; k < mask.levelCount(); ++k)
            for (int c = 0; c < bits; ++c)
                ASSERT_EQ(bitAt(mask.levelRow(k, r), c), run[std::size_t(c)] >= (1 << k))
                    << "level " << k << " row " << r << " cell " << c;
    }
    ASSERT_EQ(mask.maxRow(), maxRow);
    for (int stage = 0; stage < 2; ++stage) {
        const int span = stage == 0 ? 8 : 64;
        // Partial blocks get a row of their own: 14 sheet rows make 2 rows in stage 0 and 1 row in
        // stage 1.
        ASSERT_EQ(mask.stageRows(stage), stage == 0 ? (mask.rows() + 7) / 8 : ((mask.rows() + 7) / 8 + 7) / 8);
        for (int j = 0; j < mask.stageRows(stage); ++j)
            for (int c = 0; c < bits; ++c) {
                // A stage bit is set only if each row of the block has the run at that column,
                // which is the same as asking the shortest of them. The last block takes just the
                // rows that exist.
                int run = INT_MAX;
                for (int r = span * j; r < std::min(span * j + span, mask.rows()); ++r)
                    run = std::min(run, runs[std::size_t(r)][std::size_t(c)]);
                for (int k = 0; k < mask.levelCount(); ++k)
                    ASSERT_EQ(bitAt(mask.stageRow(stage, k, j), c), run >= (1 << k))
                        << "stage " << stage << " level " << k << " row " << j << " cell " << c;
            }
    }
}

TEST(SheetMask, levelCountFollowsLongestRun)
{
    // There is one level for each power of two up to the longest run, so 63 needs 1 to 32, six
    // levels, and 64 a seventh. A run of 0 still gets level 0.
    const struct
    {
        int longestRun;
        int levels;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {63, 6}, {64, 7}, {200, 8}};
    for (const auto& c : cases) {
        const SheetMask mask(MaskGeometry{100, 50, 10, 0, c.longestRun, 200});
        EXPECT_EQ(mask.levelCount(), c.levels) << c.longestRun;
    }
}

TEST(SheetMask, constructionSizesAndFreshRows)
{
    // The values are width, maximum height, starting height, padding, longest run and widest
    // padded mask. Padding is added on both sides, so 100 becomes 104 columns, 50 becomes a limit
    // of 54 rows and 10 becomes 14 rows.
    const SheetMask mask(MaskGeometry{100, 50, 10, 2, 5, 70});
    EXPECT_EQ(mask.width(), 104);
    EXPECT_EQ(mask.rowLimit(), 54);
    EXPECT_EQ(mask.rows(), 14);
    EXPECT_EQ(mask.wordsPerRow(), 2);
    // Comes to 1 + 2 + 3 = 6 words, more than the 2 that hold cells; a wider sprite raises the
    // first term.
    EXPECT_EQ(mask.stride(), 70 / 64 + (104 + 63) / 64 + 3);
    EXPECT_EQ(mask.maxRow(), -1);
    SheetModel model(104);
    model.growTo(14);
    expectMaskMatchesModel(mask, model);
}

TEST(SheetMask, growthAndHeightLimit)
{
    SheetMask mask(MaskGeometry{30, 40, 5, 1, 3, 10});
    EXPECT_EQ(mask.rows(), 7);
    mask.growTo(3);
    EXPECT_EQ(mask.rows(), 7);
    mask.growTo(1000);
    EXPECT_EQ(mask.rows(), 42);
    EXPECT_EQ(mask.setHeightLimit(100), 42);
    // The call returns the limit in force. It cannot be raised, so 100 leaves 42, while 20 gives
    // 20 + 2 * 1 and one row more. Rows already made stay, but no growth goes past the limit.
    EXPECT_EQ(mask.setHeightLimit(20), 23);
    EXPECT_EQ(mask.rows(), 42);
    mask.growTo(50);
    EXPECT_EQ(mask.rows(), 42);

    SheetMask limited(MaskGeometry{30, 40, 5, 1, 3, 10});
    limited.setHeightLimit(10);
    limited.growTo(1000);
    EXPECT_EQ(limited.rows(), 13);
}

TEST(SheetMask, stampOnWordBoundaryLeavesNextWord)
{
    BitMask block(64, 2);
    block.setSpan(0, 64, 0);
    block.setSpan(0, 64, 1);
    const SpriteVariant v(block, 0, 0);
    SheetMask mask(MaskGeometry{300, 10, 10, 0, 64, 64});
    mask.stamp(v, QPoint(64, 3));
    // The stamp fills word 1 exactly. A shift or span that ran one cell too far would show in the
    // words on either side.
    EXPECT_EQ(mask.levelRow(0, 3)[1], 0u);
    EXPECT_EQ(mask.levelRow(0, 3)[0], ~quint64(0));
    EXPECT_EQ(mask.levelRow(0, 3)[2], ~quint64(0));
    mask.stamp(v, QPoint(130, 5));
    // Columns 130 to 193 are taken: word 2 keeps its two lowest bits and word 3 loses its two
    // lowest.
    EXPECT_EQ(mask.levelRow(0, 5)[2], ~quint64(0) >> 62);
    EXPECT_EQ(mask.levelRow(0, 5)[3], ~quint64(0) << 2);
    EXPECT_EQ(mask.maxRow(), 6);
}

TEST(SheetMask, partialStageBlockStaysRightAfterGrowth)
{
    BitMask dot(3, 1);
    dot.setSpan(0, 3, 0);
    const SpriteVariant v(dot, 0, 0);
    SheetMask mask(MaskGeometry{20, 100, 5, 0, 3, 3});
    SheetModel model(20);
    model.growTo(5);
    mask.stamp(v, QPoint(4, 4));
    model.stamp(v, QPoint(4, 4), 0);
    expectMaskMatchesModel(mask, model);
    // Row 4 lies in a block of 8 of which only 5 rows existed. Growing completes that block, and
    // its stage row has to keep the stamped cells blocked while the new rows come in free.
    mask.growTo(70);
    model.growTo(70);
    expectMaskMatchesModel(mask, model);
}

TEST(SheetMask, randomStampsAgreeWithPlainGrid)
{
    std::mt19937 rng(31);
    for (int iteration = 0; iteration < 16; ++iteration) {
        SCOPED_TRACE(iteration);
        // Now and then a padding whose stampable runs reach back more than a word from a stamp.
        const int padding = iteration % 5 == 4 ? 40 : std::uniform_int_distribution<int>(0, 3)(rng);
        std::vector<SpriteVariant> variants;
        for (int i = 0; i < 4; ++i) {
            const int w = std::uniform_int_distribution<int>(1, iteration % 3 == 0 ? 140 : 30)(rng);
            const int h = std::uniform_int_distribution<int>(1, 12)(rng);
            variants.emplace_back(randomBlob(rng, w, h), padding, 0);
        }
        int widest = 0;
        for (const SpriteVariant& v : variants)
            widest = std::max(widest, v.paddedMask.width());
        // The lower bound makes the sheet with its padding at least as wide as the widest padded
        // mask.
        const int width = std::uniform_int_distribution<int>(std::max(1, widest - 2 * padding), 260)(rng);
        const int maxHeight = std::uniform_int_distribution<int>(20, 90)(rng);
        SheetMask mask(geometryFor(variants, width, maxHeight, 4, padding));
        SheetModel model(mask.width());
        model.growTo(mask.rows());
        for (int step = 0; step < 15; ++step) {
            // Lowers the limit in the middle of a run, possibly below the rows already made, to
            // cover growth and the stampable count under it.
            if (step == 9)
                mask.setHeightLimit(maxHeight / 2);
            mask.growTo(mask.rows() + std::uniform_int_distribution<int>(0, 12)(rng));
            // Follows the rows the mask really has, since it may have stopped at its limit.
            model.growTo(mask.rows());
            const SpriteVariant& v = variants[std::uniform_int_distribution<std::size_t>(0, 3)(rng)];
            const int maxX = mask.width() - v.paddedMask.width();
            const int maxY = mask.rows() - v.paddedMask.height();
            if (maxX < 0 || maxY < 0)
                continue;
            // Probe contact and collision at edges and at random places.
            for (int probe = 0; probe < 12; ++probe) {
                // Column 0 on every third probe and row 0 on every fourth hit the edges on
                // purpose; probe 0 takes the corner, where both count as contact.
                const QPoint at(probe % 3 == 0 ? 0 : std::uniform_int_distribution<int>(0, maxX)(rng),
                                probe % 4 == 0 ? 0 : std::uniform_int_distribution<int>(0, maxY)(rng));
                ASSERT_EQ(mask.contactScore(v, at), model.contactScore(v, at)) << at.x() << "," << at.y();
                ASSERT_EQ(mask.collides(v, at), model.collides(v, at)) << at.x() << "," << at.y();
            }
            const QPoint at(std::uniform_int_distribution<int>(0, maxX)(rng),
                            std::uniform_int_distribution<int>(0, maxY)(rng));
            mask.stamp(v, at);
            model.stamp(v, at, padding);
            expectMaskMatchesModel(mask, model);
            ASSERT_EQ(mask.stampableCells(), model.stampableCells(padding, mask.rowLimit()));
        }
    }
}

void expectSameMask(const SheetMask& a, const SheetMask& b)
{
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.maxRow(), b.maxRow());
    ASSERT_EQ(a.stampableCells(), b.stampableCells());
    for (int k = 0; k < a.levelCount(); ++k) {
        for (int r = 0; r < a.rows(); ++r) {
            // Compares whole rows including the words past the width. Both masks need the same
            // stride and level count, which the callers ensure through equal geometry or check
            // beforehand.
            ASSERT_TRUE(std::equal(a.levelRow(k, r), a.levelRow(k, r) + a.stride(), b.levelRow(k, r))) << k << " " << r;
            ASSERT_EQ(a.longestFreeRuns()[r], b.longestFreeRuns()[r]) << r;
        }
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(a.stageRows(s), b.stageRows(s));
            for (int r = 0; r < a.stageRows(s); ++r)
                ASSERT_TRUE(std::equal(a.stageRow(s, k, r), a.stageRow(s, k, r) + a.stride(), b.stageRow(s, k, r)))
                    << s << " " << k << " " << r;
        }
    }
}

// Three unturned variants of random blobs up to maxWidth x maxHeight pixels.
std::vector<SpriteVariant> randomVariants(std::mt19937& rng, int maxWidth, int maxHeight, int padding)
{
    std::vector<SpriteVariant> variants;
    for (int i = 0; i < 3; ++i) {
        const int width = std::uniform_int_distribution<int>(1, maxWidth)(rng);
        const int height = std::uniform_int_distribution<int>(1, maxHeight)(rng);
        variants.emplace_back(randomBlob(rng, width, height), padding, 0);
    }
    return variants;
}

// The mask rebuilt from the cells down to the lowest stamp, grown again, is the mask they came
// from, every level and stage, whatever block the cut falls in; the stamped mask keeps its rows.
TEST(SheetMask, maskRebuiltFromItsCellsGrowsBackToTheWholeMask)
{
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 12; ++iteration) {
        SCOPED_TRACE(iteration);
        const int padding = iteration % 3;
        const std::vector<SpriteVariant> variants = randomVariants(rng, 70, 11, padding);
        const MaskGeometry geometry = geometryFor(variants, 150, 300, 40, padding);
        const int rows = std::uniform_int_distribution<int>(40, 200)(rng);
        SheetMask mask(geometry);
        // Stamped alike but sharing no rows with it.
        SheetMask twin(geometry);
        mask.growTo(rows);
        twin.growTo(rows);
        for (int step = 0; step < 1 + iteration; ++step) {
            const SpriteVariant& v = variants[std::size_t(step % 3)];
            const QPoint at(std::uniform_int_distribution<int>(0, mask.width() - v.paddedMask.width())(rng),
                            std::uniform_int_distribution<int>(0, 30)(rng));
            mask.stamp(v, at);
            twin.stamp(v, at);
        }
        SheetMask rebuilt(geometry, mask.cells());
        // The rebuilt mask ends at the lowest occupied row and has to be grown before it can be
        // compared row by row.
        EXPECT_EQ(rebuilt.rows(), mask.maxRow() + 1);
        rebuilt.growTo(mask.rows());
        expectSameMask(rebuilt, mask);
        // The stamps go on in either mask alone.
        rebuilt.stamp(variants[0], QPoint(0, 0));
        // The stamp into the rebuilt mask would show up here if it had written to rows still
        // shared with the mask they came from.
        expectSameMask(mask, twin);
    }
}

// The cells of a wider mask whose stamps all lie within a narrower sheet give the mask the
// narrower sheet builds from the same stamps, with the new edge just past a word boundary or well
// inside a word.
TEST(SheetMask, narrowedMaskIsTheNarrowerSheetsMaskOfTheSameStamps)
{
    std::mt19937 rng(11);
    for (int iteration = 0; iteration < 12; ++iteration) {
        SCOPED_TRACE(iteration);
        const int padding = iteration % 3;
        const std::vector<SpriteVariant> variants = randomVariants(rng, 60, 40, padding);
        // Mask widths from 129 to 192 columns share one layout.
        const int wide = 190 - 2 * padding;
        // With padding added, even iterations give 129 to 139 columns, just past the second word,
        // and odd ones 169 to 179, well inside the third.
        const int narrow = iteration % 2 == 0 ? 128 - 2 * padding + 1 + iteration : 180 - 2 * padding - iteration;
        const MaskGeometry narrowGeometry = geometryFor(variants, narrow, 300, 40, padding);
        SheetMask wider(geometryFor(variants, wide, 300, 40, padding));
        SheetMask expected(narrowGeometry);
        // Cells can be taken over as they are only if both masks lay their rows out alike.
        ASSERT_EQ(wider.stride(), expected.stride());
        ASSERT_EQ(wider.levelCount(), expected.levelCount());
        for (int step = 0; step < 4 + 2 * iteration; ++step) {
            const SpriteVariant& v = variants[std::size_t(step % 3)];
            // Columns are drawn from the narrower sheet, so no stamp reaches the part that
            // narrowing cuts off.
            const QPoint at(std::uniform_int_distribution<int>(0, expected.width() - v.paddedMask.width())(rng),
                            std::uniform_int_distribution<int>(0, 120)(rng));
            wider.growTo(at.y() + v.paddedMask.height());
            expected.growTo(at.y() + v.paddedMask.height());
            wider.stamp(v, at);
            expected.stamp(v, at);
        }
        SheetMask narrowed(narrowGeometry, wider.cells());
        EXPECT_EQ(narrowed.width(), expected.width());
        // Narrowing must also shorten the runs that went on past the new edge, in each level and
        // stage, for the rows to match.
        narrowed.growTo(expected.rows());
        expectSameMask(narrowed, expected);
    }
}

TEST(SheetMask, memoryUsageCountsBlocksAndRows)
{
    const MaskGeometry g{100, 1000, 300, 2, 20, 40};
    const SheetMask mask(g);
    EXPECT_EQ(mask.memoryUsage(), g.memoryEstimate(300));
}

} // namespace
