/*
 * Keeps a sheet's free cells as bit rows together with summaries derived from them: run levels per
 * row, the same levels over blocks of 8 and 64 rows, and two counts per row. stamp() clears bits
 * in level 0 and then refreshes the summaries from the bottom up, since each is computed from the
 * one before. Growth appends rows copied from templates of a free row. Scoring and collision tests
 * read level 0 directly, while placement searches use the summaries through the accessors.
 */
#include "SheetMask.h"

#include "BitMask.h"
#include "SpriteVariant.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Polyvane {

namespace {

// Starts of runs of `run` free cells among cells first .. columns - 1 (first a multiple of 64),
// from the level row of runs of `part` cells (part <= run < 2 * part). Runs on every stamp: the
// hardware count where the processor has one.
__attribute__((target_clones("popcnt", "default"))) int countRunStarts(const quint64* cells, int first, int columns,
                                                                       int run, int part)
{
    // For run 5 and part 4, a start needs level bits at s and s + 1; the two overlapping runs of 4
    // cover the 5 cells.
    int count = 0;
    for (int start = first; start < columns; start += 64) {
        quint64 starts = BitMask::window(cells, start) & BitMask::window(cells, start + run - part);
        if (columns - start < 64)
            starts &= ~quint64(0) >> (64 - (columns - start));
        count += std::popcount(starts);
    }
    return count;
}

} // namespace

// Starts from empty cells of the same width, so the delegated constructor returns before
// rebuilding anything, and then appends the free rows.
SheetMask::SheetMask(const MaskGeometry& geometry)
    : SheetMask(geometry, MaskCells{MaskLevel(geometry.stride()), geometry.width + 2 * geometry.padding, -1, {}, {}})
{
    growTo(geometry.height + 2 * geometry.padding);
}

SheetMask::SheetMask(const MaskGeometry& geometry, const MaskCells& cells)
    : m_padding(geometry.padding)
    , m_width(geometry.width + 2 * geometry.padding)
    , m_rowLimit(geometry.maxHeight + 2 * geometry.padding)
    , m_wordsPerRow((m_width + 63) / 64)
    , m_stride(geometry.stride())
    , m_levelCount(geometry.levelCount())
    , m_maxRow(cells.maxRow)
{
    const int rows = cells.rows.rows();
    buildRowTemplates();
    // Level 0 shares the blocks of the given cells; it is written below only after own().
    m_levels.emplace_back(cells.rows);
    // Built from the cells below, row by row.
    for (int k = 1; k < m_levelCount; ++k) {
        m_levels.emplace_back(m_stride);
        m_levels.back().appendUnwrittenRows(rows);
    }
    for (int k = 0; k < m_levelCount; ++k) {
        m_stages[0].emplace_back(m_stride);
        m_stages[1].emplace_back(m_stride);
    }
    // Sets m_rows and sizes the stages and counts, which the rebuild below needs.
    addRows(rows);
    if (rows == 0)
        return;
    const bool narrower = m_width < cells.width;
    if (narrower) {
        // The cells past the new width were free on the wider sheet and must be cleared, or runs
        // would cross the edge. The rows are made this mask's own first, so the source keeps its
        // cells.
        m_levels[0].own(0, rows - 1);
        const quint64* fresh = m_rowTemplates[0].data();
        for (int r = 0; r < rows; ++r) {
            quint64* row = m_levels[0].row(r);
            for (int w = m_width / 64; w < (cells.width + 63) / 64; ++w)
                row[w] &= fresh[w];
        }
    } else {
        m_longestFreeRun = cells.longestFreeRun;
        m_stampableCells = cells.stampableCells;
    }
    for (int r = 0; r < rows; ++r) {
        for (int k = 1; k < m_levelCount; ++k) {
            quint64* row = m_levels[std::size_t(k)].row(r);
            buildLevelWords(m_levels[std::size_t(k - 1)].row(r), row, k, 0, m_wordsPerRow - 1);
            // These rows came unwritten. The words past the width must be 0, because building the
            // next level and reading windows reach into them.
            std::fill(row + m_wordsPerRow, row + m_stride, 0);
        }
        // The counts depend on the width, so a narrower sheet cannot take them over. Stampable
        // cells are read from a run level, hence after the levels of the row are built.
        if (narrower) {
            m_longestFreeRun[std::size_t(r)] = longestFreeRunOf(m_levels[0].row(r));
            m_stampableCells[std::size_t(r)] = stampableCellsOf(r);
        }
    }
    refreshStages(0, rows - 1, 0, m_wordsPerRow - 1);
}

MaskCells SheetMask::cells() const
{
    // With no stamp m_maxRow is -1 and the result has no rows.
    const int rows = m_maxRow + 1;
    return MaskCells{MaskLevel(m_levels[0], rows), m_width, m_maxRow,
                     std::vector<int>(m_longestFreeRun.begin(), m_longestFreeRun.begin() + rows),
                     std::vector<int>(m_stampableCells.begin(), m_stampableCells.begin() + rows)};
}

void SheetMask::buildRowTemplates()
{
    std::vector<quint64> fresh(std::size_t(m_stride), 0);
    for (int c = 0; c < m_width; ++c)
        fresh[std::size_t(c >> 6)] |= quint64(1) << (c & 63);
    m_rowTemplates.assign(1, fresh);
    // Template k is the level k row of a wholly free sheet, so appended rows need no level
    // building.
    for (int k = 1; k < m_levelCount; ++k) {
        std::vector<quint64> level = fresh;
        buildLevelWords(m_rowTemplates.back().data(), level.data(), k, 0, m_wordsPerRow - 1);
        m_rowTemplates.push_back(std::move(level));
    }
}

// A run of 2^k cells starts at c exactly when runs of half that length start at c and c + d. For k
// 3, two runs of 4 cells at c and c + 4 make 8. Reads words of prev past lastWord, so rows need
// zero words after the width.
void SheetMask::buildLevelWords(const quint64* prev, quint64* next, int k, int firstWord, int lastWord)
{
    const int d = 1 << (k - 1);
    int w = firstWord;
    // From d 64 on, the shift by 64 - d would no longer be valid; the offset is then whole words.
    if (d < 64) {
        // Two words at once: every rebuilt row runs through here once per level.
        using WordPair = quint64 __attribute__((vector_size(16)));
        for (; w < lastWord; w += 2) {
            WordPair here, right;
            std::memcpy(&here, prev + w, sizeof here);
            std::memcpy(&right, prev + w + 1, sizeof right);
            const WordPair starts = here & ((here >> d) | (right << (64 - d)));
            std::memcpy(next + w, &starts, sizeof starts);
        }
    }
    for (; w <= lastWord; ++w) {
        const quint64 window = d < 64 ? (prev[w] >> d) | (prev[w + 1] << (64 - d)) : prev[w + d / 64];
        next[w] = prev[w] & window;
    }
}

void SheetMask::growTo(int n)
{
    // Rows are never removed: a request at or below the present count does nothing.
    n = std::min(n, m_rowLimit);
    if (n <= m_rows)
        return;
    addRows(n);
}

void SheetMask::addRows(int n)
{
    for (int k = 0; k < m_levelCount; ++k) {
        MaskLevel& level = m_levels[std::size_t(k)];
        level.appendRows(n - level.rows(), m_rowTemplates[std::size_t(k)].data());
    }
    m_longestFreeRun.resize(std::size_t(n), m_width);
    m_stampableCells.resize(std::size_t(n), m_width - 2 * m_padding);
    m_rows = n;
    // Partial blocks count as whole ones: 70 rows give 9 blocks of 8 and 2 of 64. An existing
    // partial block needs no rebuild, since the rows it gains are free and leave its AND
    // unchanged.
    const int stageRows[2] = {(n + 7) / 8, ((n + 7) / 8 + 7) / 8};
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < m_levelCount; ++k) {
            MaskLevel& level = m_stages[std::size_t(s)][std::size_t(k)];
            if (stageRows[s] > level.rows())
                level.appendRows(stageRows[s] - level.rows(), m_rowTemplates[std::size_t(k)].data());
        }
    }
}

int SheetMask::setHeightLimit(int height)
{
    // The sum is formed in 64 bits so that a height near INT_MAX cannot overflow.
    m_rowLimit = int(std::min<qint64>(m_rowLimit, qint64(height) + 2 * m_padding + 1));
    return m_rowLimit;
}

void SheetMask::stamp(const SpriteVariant& variant, QPoint position)
{
    const BitMask& m = variant.mask;
    // The position belongs to the padded mask, while the cells cleared are those of the unpadded
    // one, which lies padding cells further right and down.
    const int column = position.x() + m_padding;
    const int firstRow = position.y() + m_padding;
    const int shift = column % 64;
    const int w0 = column / 64;
    const int lastRow = firstRow + m.height() - 1;
    const int lastWord = (column + m.width() - 1) / 64;
    // Must come before the first write, as copies of this mask may share these rows.
    ownRows(firstRow, lastRow);
    // Run starts change only near the stamped words. Where those are a small part of the row, they
    // are counted there before and after the stamp; else the whole row is counted again.
    int firstColumn = std::max(0, 64 * w0 - 2 * stampableRunPart()) / 64 * 64;
    int endColumn = 64 * (lastWord + 1);
    // With width 640, padding 2 and a stamp inside word 5, the columns 256 to 383 are recounted;
    // twice 128 is less than 640, so the rest of the row keeps its count.
    const bool wholeRows = 2 * (endColumn - firstColumn) >= m_width;
    if (wholeRows) {
        firstColumn = 0;
        endColumn = INT_MAX;
    }
    // The old counts have to be taken before any bit is cleared, as they are read from the levels.
    std::vector<int> before(std::size_t(m.height()));
    for (int i = 0; i < m.height(); ++i)
        before[std::size_t(i)] = wholeRows ? m_stampableCells[std::size_t(firstRow + i)]
                                           : stampableCellsOf(firstRow + i, firstColumn, endColumn);
    MaskLevel& level0 = m_levels[0];
    for (int i = 0; i < m.height(); ++i) {
        quint64* row = level0.row(firstRow + i);
        const quint64* words = m.row(i);
        // A mask word that is not aligned with the sheet's words spreads over two of them. With
        // shift 0 the second part is skipped, since a shift by 64 is undefined.
        for (int j = 0; j < m.wordsPerRow(); ++j) {
            row[w0 + j] &= ~(words[j] << shift);
            if (shift != 0)
                row[w0 + j + 1] &= ~(words[j] >> (64 - shift));
        }
    }
    m_maxRow = std::max(m_maxRow, lastRow);
    // Rebuilds the levels first, because the recount below reads them. With whole rows, adding the
    // difference simply replaces the stored count.
    refresh(firstRow, lastRow, w0, lastWord);
    for (int i = 0; i < m.height(); ++i)
        m_stampableCells[std::size_t(firstRow + i)] +=
            stampableCellsOf(firstRow + i, firstColumn, endColumn) - before[std::size_t(i)];
}

// Covers the fine rows and the blocks that contain them, which is everything refresh() rewrites
// for these rows.
void SheetMask::ownRows(int firstRow, int lastRow)
{
    for (MaskLevel& level : m_levels)
        level.own(firstRow, lastRow);
    for (MaskLevel& level : m_stages[0])
        level.own(firstRow / 8, lastRow / 8);
    for (MaskLevel& level : m_stages[1])
        level.own(firstRow / 64, lastRow / 64);
}

// Levels are rebuilt in ascending order, each from the one just renewed. The word count rounds 2^k
// - 1 cells up: level 7 reaches 127 cells to the left, so (128 + 62) / 64 = 2 more words.
void SheetMask::rebuildLevels(std::vector<MaskLevel>& list, int row, int firstWord, int lastWord)
{
    // A changed cell changes the run starts of level k up to 2^k - 1 cells to its left.
    for (int k = 1; k < m_levelCount; ++k)
        buildLevelWords(list[std::size_t(k - 1)].row(row), list[std::size_t(k)].row(row), k,
                        std::max(0, firstWord - ((1 << k) + 62) / 64), lastWord);
}

// A bit stays set only if its column is free in all the source rows, so a free run in the summary
// is free through the whole block.
void SheetMask::combineRows(const MaskLevel& source, int firstSourceRow, int endSourceRow, quint64* target,
                            int firstWord, int lastWord)
{
    for (int w = firstWord; w <= lastWord; ++w) {
        quint64 value = ~quint64(0);
        for (int r = firstSourceRow; r < endSourceRow; ++r)
            value &= source.row(r)[w];
        target[w] = value;
    }
}

// Level 0 must already hold the new cells.
void SheetMask::refresh(int firstRow, int lastRow, int firstWord, int lastWord)
{
    for (int r = firstRow; r <= lastRow; ++r) {
        rebuildLevels(m_levels, r, firstWord, lastWord);
        m_longestFreeRun[std::size_t(r)] = longestFreeRunOf(m_levels[0].row(r));
    }
    refreshStages(firstRow, lastRow, firstWord, lastWord);
}

void SheetMask::refreshStages(int firstRow, int lastRow, int firstWord, int lastWord)
{
    std::vector<MaskLevel>& stage0 = m_stages[0];
    for (int j = firstRow / 8; j <= lastRow / 8; ++j) {
        // The last block may end at m_rows; the rows it lacks count as free.
        combineRows(m_levels[0], 8 * j, std::min(8 * j + 8, m_rows), stage0[0].row(j), firstWord, lastWord);
        rebuildLevels(stage0, j, firstWord, lastWord);
    }
    std::vector<MaskLevel>& stage1 = m_stages[1];
    // Blocks of 64 rows are combined from 8 blocks of 8, so stage 0 has to be complete here.
    for (int j = firstRow / 8 / 8; j <= lastRow / 8 / 8; ++j) {
        combineRows(stage0[0], 8 * j, std::min(8 * j + 8, stage0[0].rows()), stage1[0].row(j), firstWord,
                    lastWord);
        rebuildLevels(stage1, j, firstWord, lastWord);
    }
}

int SheetMask::longestFreeRunOf(const quint64* row) const
{
    // Bits right of the width are clear, so a run never passes the row's last word.
    int best = 0;
    int current = 0;
    // The current run carries over from word to word: bits 62 and 63 followed by bits 0 to 4 of
    // the next word count as 7.
    for (int w = 0; w < m_wordsPerRow; ++w) {
        const quint64 bits = row[w];
        for (int b = 0; b < 64;) {
            const quint64 rest = bits >> b;
            if (rest & 1) {
                const int ones = std::countr_one(rest);
                current += ones;
                b += ones;
                continue;
            }
            best = std::max(best, current);
            current = 0;
            if (rest == 0)
                break;
            b += std::countr_zero(rest);
        }
    }
    return std::max(best, current);
}

// The largest power of two not above 2 * padding + 1, so that two overlapping level runs cover the
// full length; padding 2 gives 4.
int SheetMask::stampableRunPart() const
{
    return int(std::bit_floor(unsigned(2 * m_padding + 1)));
}

int SheetMask::stampableCellsOf(int row, int firstColumn, int endColumn) const
{
    // A run of 2 * padding + 1 free cells starting at s lets a stamp cover cell s + padding; the
    // margins keep stamps inside the inner width.
    const int run = 2 * m_padding + 1;
    const int part = stampableRunPart();
    const int level = int(std::bit_width(unsigned(part))) - 1;
    // Start s stands for cell s + padding, so starts 0 to m_width - 2 * padding - 1 map to the
    // inner columns.
    const int end = std::min(endColumn, m_width - 2 * m_padding);
    // Without a level that long no sprite has pixels, and the bound stays the inner width.
    if (level >= m_levelCount)
        return std::max(0, end - firstColumn);
    return countRunStarts(m_levels[std::size_t(level)].row(row), firstColumn, end, run, part);
}

// With width 104, padding 2, 50 rows and a limit of 84, end is 82: rows 50 to 81 add 32 * 100
// cells, and rows 2 to 49 add their own counts.
qint64 SheetMask::stampableCells() const
{
    // Rows a later growth adds are free, the margin rows at either end never take a stamp.
    const int end = std::max(m_rows, m_rowLimit) - m_padding;
    qint64 cells = qint64(std::max(0, end - m_rows)) * (m_width - 2 * m_padding);
    for (int r = m_padding; r < std::min(m_rows, end); ++r)
        cells += m_stampableCells[std::size_t(r)];
    return cells;
}

// Scored for every candidate position: the hardware count where the processor has one.
__attribute__((target_clones("popcnt", "default"))) int SheetMask::contactScore(const SpriteVariant& variant,
                                                                                  QPoint position) const
{
    // The halo reaches one cell beyond the padded mask on each side, so it is laid at position -
    // 1. At x 0 its first column would lie outside the words; that column is left out of the bits
    // and added from column0 instead.
    const ContactHalo& record = variant.halo;
    const bool atLeftEdge = position.x() == 0;
    const BitMask& halo = atLeftEdge ? record.haloWithoutColumn0 : record.halo;
    const int column = atLeftEdge ? 0 : position.x() - 1;
    const int shift = column % 64;
    const int w0 = column / 64;
    int score = 0;
    for (int i = 0; i < halo.height(); ++i) {
        const int r = position.y() - 1 + i;
        // The row above the sheet counts as fully occupied, so all its halo cells touch.
        if (r < 0) {
            score += record.rowCount[std::size_t(i)];
            continue;
        }
        // Rows not yet added are free and give no contact.
        if (r >= m_rows)
            break;
        if (atLeftEdge)
            score += record.column0[std::size_t(i)];
        const quint64* free = m_levels[0].row(r);
        const quint64* words = halo.row(i);
        // Cells right of the width have clear bits, so touching the right edge scores as well.
        for (int j = 0; j < halo.wordsPerRow(); ++j) {
            score += std::popcount((words[j] << shift) & ~free[w0 + j]);
            if (shift != 0)
                score += std::popcount((words[j] >> (64 - shift)) & ~free[w0 + j + 1]);
        }
    }
    return score;
}

// The padded mask must lie within the present rows, as rows are not checked here. Reaching past
// the width counts as a collision, because those bits are clear.
bool SheetMask::collides(const SpriteVariant& variant, QPoint position) const
{
    const BitMask& padded = variant.paddedMask;
    const int shift = position.x() % 64;
    const int w0 = position.x() / 64;
    for (int i = 0; i < padded.height(); ++i) {
        const quint64* free = m_levels[0].row(position.y() + i);
        const quint64* words = padded.row(i);
        for (int j = 0; j < padded.wordsPerRow(); ++j) {
            if ((words[j] << shift) & ~free[w0 + j])
                return true;
            if (shift != 0 && ((words[j] >> (64 - shift)) & ~free[w0 + j + 1]))
                return true;
        }
    }
    return false;
}

qint64 SheetMask::memoryUsage() const
{
    qint64 bytes = 4 * qint64(m_rows);
    for (const MaskLevel& level : m_levels)
        bytes += level.byteSize();
    for (const std::vector<MaskLevel>& stage : m_stages) {
        for (const MaskLevel& level : stage)
            bytes += level.byteSize();
    }
    return bytes;
}

} // namespace Polyvane
