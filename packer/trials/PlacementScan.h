#pragma once

#include "GridPhase.h"

#include <QPoint>
#include <optional>
#include <vector>

namespace Polyvane {

class SheetMask;
struct MaskRun;
struct SpriteVariant;

// First-fit search of one variant on one sheet mask: tests all columns of a row at once, 64 per
// word, rejecting rows by their longest free run, then by the 64- and 8-row block summaries, then
// by the fine runs, longest first.
class PlacementScan
{
public:
    PlacementScan(const SheetMask& mask, const SpriteVariant& variant, const GridPhase& phase = {});

    // After a true result candidates() holds exactly the fitting grid columns x >= startX of row y
    // and firstWord() is the first non-zero word.
    bool testRow(int y, int startX);
    // After a false testRow(y): how many rows after y are known to fail as well.
    int rowsAlsoRejected() const { return m_rowsAlsoRejected; }
    // The first fitting position in row-major order from start.
    std::optional<QPoint> findFirst(QPoint start);
    // Lowest fitting x of row y at or after startX, or -1.
    int firstFitIn(int y, int startX);
    // The last row worth scanning from y: one grid step below the highest stamp suffices.
    int lastRow(int y) const;

    int maxX() const { return m_maxX; }
    const std::vector<quint64>& candidates() const { return m_candidates; }
    int firstWord() const { return m_firstWord; }
    int lastWord() const { return m_lastWord; }
    const SheetMask& mask() const { return *m_mask; }
    const SpriteVariant& variant() const { return *m_variant; }

private:
    bool applyRun(const MaskRun& run, const quint64* levelRow);
    bool trim();

    const SheetMask* m_mask;
    const SpriteVariant* m_variant;
    GridPhase m_phase;
    int m_maxX;
    std::vector<quint64> m_candidates;
    std::vector<quint64> m_gridColumns;
    int m_firstWord = 0;
    int m_lastWord = -1;
    int m_rowsAlsoRejected = 0;
};

} // namespace Polyvane
