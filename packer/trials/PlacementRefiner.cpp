/*
 * Improves a first fit by scoring stable positions in the rows from it downwards. refine() walks
 * the rows, evaluateRow() reads the scan's candidate bits and compares them with those of the row
 * above, and the best candidate so far is passed along by reference.
 */
#include "PlacementRefiner.h"

#include "AlikeWidths.h"
#include "PlacementScan.h"
#include "SheetMask.h"
#include "SpriteVariant.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

PlacementRefiner::PlacementRefiner(const SheetMask& mask, const SpriteVariant& variant, PlacementScan& scan,
                                   AlikeWidths* alike)
    : m_mask(&mask)
    , m_variant(&variant)
    , m_scan(&scan)
    , m_alike(alike)
    , m_bottom(variant.paddedMask.height() - variant.padding - 1)
{
}

// With m_bottom 7, y 5 and a highest occupied row of 10, the stamp ends at row 12 and growth is 2.
int PlacementRefiner::growth(int y) const
{
    return std::max(0, y + m_bottom - m_mask->maxRow());
}

int PlacementRefiner::contactScore(QPoint position) const
{
    if (m_alike)
        m_alike->keepScore(position.x(), m_variant->paddedMask.width());
    return m_mask->contactScore(*m_variant, position);
}

PlacementCandidate PlacementRefiner::refine(QPoint first)
{
    PlacementCandidate best{first.x(), first.y(), growth(first.y()), contactScore(first)};
    m_previousCandidates.clear();
    // If the first fit already grows the sheet, lower rows would grow it more, so its row alone is
    // examined. Otherwise m_maxRow - m_bottom is the last row with zero growth.
    const int last = growth(first.y()) > 0
        ? first.y()
        : std::min({m_scan->lastRow(first.y()), first.y() + 64, m_mask->maxRow() - m_bottom});
    // Rows the scan knows to fail hold no candidates, so none lie above the row after them either.
    for (int y = first.y(); y <= last; y += 1 + m_scan->rowsAlsoRejected())
        evaluateRow(y, best);
    return best;
}

void PlacementRefiner::evaluateRow(int y, PlacementCandidate& best)
{
    if (!m_scan->testRow(y, 0)) {
        m_previousCandidates.clear();
        return;
    }
    const std::vector<quint64>& candidates = m_scan->candidates();
    const int words = (m_scan->maxX() + 64) / 64;
    const int rowGrowth = growth(y);
    for (int w = 0; w < words; ++w) {
        const quint64 c = candidates[std::size_t(w)];
        // Bit 63 of the previous word is the left neighbour of this word's bit 0. Candidates 01110
        // give left 11100, which leaves 00010, the leftmost cell of the group.
        const quint64 left = (c << 1) | (w > 0 ? candidates[std::size_t(w - 1)] >> 63 : 0);
        const quint64 above = m_previousCandidates.empty() ? 0 : m_previousCandidates[std::size_t(w)];
        for (quint64 stable = c & ~(left | above); stable != 0; stable &= stable - 1) {
            const int x = 64 * w + std::countr_zero(stable);
            const PlacementCandidate candidate{x, y, rowGrowth, contactScore(QPoint(x, y))};
            if (candidate.isBetterThan(best))
                best = candidate;
        }
    }
    // A copy is needed because the next testRow() overwrites the scan's vector.
    m_previousCandidates = candidates;
}

} // namespace Polyvane
