/*
 * Finds fitting positions by holding one bit per column of a row and clearing those that fail.
 * testRow() first tries cheap tests on the whole row, then ANDs in one run after another through
 * applyRun(), while trim() narrows the range of words still worth visiting and ends the row once
 * it is empty. findFirst() and firstFitIn() read the lowest surviving bit, so they depend on the
 * state the last testRow() left.
 */
#include "PlacementScan.h"

#include "BitMask.h"
#include "SheetMask.h"
#include "SpriteVariant.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

namespace {

int floorLog2(int value)
{
    return int(std::bit_width(unsigned(value))) - 1;
}

} // namespace

PlacementScan::PlacementScan(const SheetMask& mask, const SpriteVariant& variant, const GridPhase& phase)
    : m_mask(&mask)
    , m_variant(&variant)
    , m_phase(phase)
    , m_maxX(mask.width() - variant.paddedMask.width())
{
    // The grid columns are the same in every row, so they are prepared once as a bit mask.
    if (m_phase.step > 1 && m_maxX >= 0) {
        m_gridColumns.assign(std::size_t((m_maxX + 64) / 64 + 1), 0);
        for (qint64 x = m_phase.x; x <= m_maxX; x += m_phase.step)
            m_gridColumns[std::size_t(x >> 6)] |= quint64(1) << (x & 63);
    }
}

bool PlacementScan::trim()
{
    while (m_firstWord <= m_lastWord && m_candidates[std::size_t(m_firstWord)] == 0)
        ++m_firstWord;
    while (m_lastWord >= m_firstWord && m_candidates[std::size_t(m_lastWord)] == 0)
        --m_lastWord;
    return m_firstWord <= m_lastWord;
}

// Two overlapping power-of-two runs cover any length: for 13 cells, e is 8 and the windows begin
// at start and start + 5. Bit b of word w stands for x = 64 * w + b.
bool PlacementScan::applyRun(const MaskRun& run, const quint64* levelRow)
{
    const int e = 1 << floorLog2(run.length);
    for (int w = m_firstWord; w <= m_lastWord; ++w) {
        quint64 fits = BitMask::window(levelRow, 64 * w + run.start);
        if (run.length != e)
            fits &= BitMask::window(levelRow, 64 * w + run.start + run.length - e);
        m_candidates[std::size_t(w)] &= fits;
    }
    return trim();
}

bool PlacementScan::testRow(int y, int startX)
{
    m_rowsAlsoRejected = 0;
    if (m_maxX < 0)
        return false;
    const int step = m_phase.step;
    if (step >= 2 && y % step != m_phase.y)
        return false;

    const SpriteVariant& v = *m_variant;
    const int* needs = v.rowLongestRun.data();
    const int* freeRuns = m_mask->longestFreeRuns() + y;
    // The order puts rows without needs last, so the first zero ends the test.
    for (int i : v.rowTestOrder) {
        const int need = needs[i];
        if (need == 0)
            break;
        const int available = freeRuns[i];
        if (available < need) {
            // The rows below y bring the sprite rows above i onto the same sheet row: as long as
            // those need more than it has, they fail there too.
            int above = i;
            // With needs 10, 13, 15, 20 in rows 2 to 5 and 12 cells available to row 5, above
            // stops at 3 and two more rows are rejected.
            while (above > 0 && needs[above - 1] > available)
                --above;
            m_rowsAlsoRejected = i - above;
            return false;
        }
    }

    // One word more than the columns need; it stays 0.
    const int wordCount = (m_maxX + 64) / 64 + 1;
    m_candidates.assign(std::size_t(wordCount), ~quint64(0));
    m_firstWord = startX / 64;
    m_lastWord = m_maxX / 64;
    std::fill_n(m_candidates.begin(), std::min(m_firstWord, wordCount), 0);
    if (m_firstWord < wordCount)
        m_candidates[std::size_t(m_firstWord)] &= ~quint64(0) << (startX % 64);
    // For m_maxX 70 the last word keeps bits 0 to 6, a shift by 57.
    if (m_maxX % 64 != 63)
        m_candidates[std::size_t(m_lastWord)] &= ~quint64(0) >> (63 - m_maxX % 64);
    m_candidates.back() = 0;
    if (step >= 2) {
        for (int w = m_firstWord; w <= m_lastWord; ++w)
            m_candidates[std::size_t(w)] &= m_gridColumns[std::size_t(w)];
    }
    if (!trim())
        return false;

    for (int stage = 1; stage >= 0; --stage) {
        const int m = SpriteVariant::blockHeights[std::size_t(stage)];
        // Sprite rows down to the next block boundary. For y 13 and blocks of 8 rows the phase is
        // 3, and the first whole block is (13 + 3) / 8 = 2.
        const int phase = (m - y % m) % m;
        for (const MaskRun& run : v.blockRuns[std::size_t(stage)][std::size_t(phase)]) {
            const int blockRow = (y + phase) / m + run.row;
            if (!applyRun(run, m_mask->stageRow(stage, floorLog2(run.length), blockRow)))
                return false;
        }
    }
    const int m = SpriteVariant::blockHeights[0];
    const quint8 phaseBit = quint8(1u << ((m - y % m) % m));
    for (std::size_t i = 0; i < v.runs.size(); ++i) {
        // The block runs of this phase have already tested these cells, so the fine test would
        // repeat work.
        if (v.runBlockPhases[i] & phaseBit)
            continue;
        const MaskRun& run = v.runs[i];
        if (!applyRun(run, m_mask->levelRow(floorLog2(run.length), y + run.row)))
            return false;
    }
    return true;
}

int PlacementScan::lastRow(int y) const
{
    // The row after the highest occupied one is free throughout, and step - 1 further rows are
    // enough to meet the grid phase: with maxRow 40 and step 4, one of rows 41 to 44 matches.
    const int stepRows = std::max(m_phase.step - 1, 0);
    return std::min(m_mask->rows() - m_variant->paddedMask.height(),
                    std::max(y, m_mask->maxRow() + 1) + stepRows);
}

std::optional<QPoint> PlacementScan::findFirst(QPoint start)
{
    const int last = lastRow(start.y());
    for (int y = start.y(); y <= last; y += 1 + m_rowsAlsoRejected) {
        // The start column applies to the first row alone; later rows are searched from column 0.
        const int x = firstFitIn(y, y == start.y() ? start.x() : 0);
        if (x >= 0)
            return QPoint(x, y);
    }
    return std::nullopt;
}

int PlacementScan::firstFitIn(int y, int startX)
{
    if (!testRow(y, startX))
        return -1;
    return 64 * m_firstWord + std::countr_zero(m_candidates[std::size_t(m_firstWord)]);
}

} // namespace Polyvane
