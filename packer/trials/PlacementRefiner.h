#pragma once

#include "PlacementCandidate.h"

#include <QPoint>
#include <vector>

namespace Polyvane {

class AlikeWidths;
class PlacementScan;
class SheetMask;
struct SpriteVariant;

// Looks below a first fit, at most 64 rows and only while the occupied height does not grow, for
// the best stable position: one that fits but not one cell further left nor one row higher.
class PlacementRefiner
{
public:
    // Every position scored is told to alike, when given.
    PlacementRefiner(const SheetMask& mask, const SpriteVariant& variant, PlacementScan& scan,
                     AlikeWidths* alike = nullptr);

    PlacementCandidate refine(QPoint first);
    void evaluateRow(int y, PlacementCandidate& best);
    // Rows by which stamping at row y would lower the highest occupied row.
    int growth(int y) const;

private:
    int contactScore(QPoint position) const;

    const SheetMask* m_mask;
    const SpriteVariant* m_variant;
    PlacementScan* m_scan;
    AlikeWidths* m_alike;
    // Padded-mask row holding the unpadded mask's last row.
    int m_bottom;
    std::vector<quint64> m_previousCandidates;
};

} // namespace Polyvane
