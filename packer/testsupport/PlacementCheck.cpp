/*
 * Checks placements by brute force, independently of how they were found. Each sprite's polygons
 * are turned and moved, then tested at sample points, and a grid records which sprite last claimed
 * each sample. Overlaps and border violations are counted while the grid fills; the spacing pass
 * needs the finished grid and so runs afterwards.
 */
#include "PlacementCheck.h"

#include <PolySprite.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Polyvane::testing {

namespace {

constexpr int samplesPerPixel = 4;
// Off the quarter lines so that no sample lies on an edge between integer points.
constexpr double sampleOffset = 0.5 / samplesPerPixel + 0.0137;

double sampleCoordinate(int index)
{
    // Index 5 maps to 1.25 + 0.1387 = 1.3887. Negative indices work too, which lets sprites left
    // of or above the sheet be sampled.
    return double(index) / samplesPerPixel + sampleOffset;
}

bool insideRing(const QPolygon& ring, double x, double y)
{
    // Even-odd test: flips for each edge crossed to the right of the point. Starting j at the last
    // point closes the ring, and an empty ring contains nothing.
    bool inside = false;
    for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double xi = ring[i].x(), yi = ring[i].y(), xj = ring[j].x(), yj = ring[j].y();
        // The first comparison is false for horizontal edges, so the division never sees yj equal
        // to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace

QPolygon placedPolygon(const QPolygon& polygon, int rotation, const QPoint& translation)
{
    QPolygon placed;
    for (const QPoint& p : polygon) {
        // Angles other than 90, 180 and 270 leave the point unturned. At 90 with translation (10,
        // 0), (3, 1) becomes (-1, 3) and then (9, 3).
        QPoint turned = p;
        if (rotation == 90)
            turned = QPoint(-p.y(), p.x());
        else if (rotation == 180)
            turned = QPoint(-p.x(), -p.y());
        else if (rotation == 270)
            turned = QPoint(p.y(), -p.x());
        placed.append(turned + translation);
    }
    return placed;
}

CoverageReport checkPlacements(const QList<SpritePlacement>& placements, const QSize& sheet, int borderPadding,
                               int shapePadding)
{
    CoverageReport report;
    const int gridWidth = std::max(0, sheet.width()) * samplesPerPixel;
    const int gridHeight = std::max(0, sheet.height()) * samplesPerPixel;
    // One cell per sample, -1 while unclaimed; a 256 x 256 sheet needs 1024 x 1024 cells.
    std::vector<int> owner(size_t(gridWidth) * size_t(gridHeight), -1);
    const int low = borderPadding * samplesPerPixel;

    for (qsizetype index = 0; index < placements.size(); ++index) {
        const SpritePlacement& placement = placements[index];
        for (const PolyShape& shape : placement.sprite->shapes()) {
            const QPolygon outline = placedPolygon(shape.outline(), placement.rotation, placement.translation());
            QList<QPolygon> holes;
            for (const QPolygon& hole : shape.holes())
                holes.append(placedPolygon(hole, placement.rotation, placement.translation()));
            const QRect box = outline.boundingRect();
            for (int sy = box.top() * samplesPerPixel; sy < (box.bottom() + 1) * samplesPerPixel; ++sy) {
                for (int sx = box.left() * samplesPerPixel; sx < (box.right() + 1) * samplesPerPixel; ++sx) {
                    const double x = sampleCoordinate(sx), y = sampleCoordinate(sy);
                    if (!insideRing(outline, x, y) ||
                        std::any_of(holes.begin(), holes.end(), [&](const QPolygon& h) { return insideRing(h, x, y); }))
                        continue;
                    // Added before the border test, so area off the sheet counts, and area under
                    // two sprites counts twice.
                    report.coveredArea += 1.0 / (samplesPerPixel * samplesPerPixel);
                    // Besides counting, this keeps the grid index below in range, given a border
                    // padding that is not negative.
                    if (sx < low || sy < low || sx >= gridWidth - low || sy >= gridHeight - low) {
                        ++report.outside;
                        continue;
                    }
                    int& cell = owner[size_t(sy) * size_t(gridWidth) + size_t(sx)];
                    // Shapes of the same sprite may overlap without being reported.
                    if (cell != -1 && cell != int(index))
                        ++report.overlaps;
                    cell = int(index);
                }
            }
        }
    }

    // Square-joined padding keeps at least the padding in Euclidean distance, so at least
    // padding / sqrt(2) in each direction; half a pixel allows for rounding.
    const int reach = int(std::floor((shapePadding / std::sqrt(2.0) - 0.5) * samplesPerPixel));
    // Padding 4 gives (2.83 - 0.5) * 4 = 9.3, so a reach of 9 samples. Padding 0 or 1 gives no
    // positive reach and skips the pass.
    if (reach <= 0)
        return report;
    for (int sy = 0; sy < gridHeight; ++sy) {
        for (int sx = 0; sx < gridWidth; ++sx) {
            const int a = owner[size_t(sy) * size_t(gridWidth) + size_t(sx)];
            if (a == -1)
                continue;
            // Stops at the first foreign neighbour, so each sample counts at most once, though
            // both sprites of a close pair contribute theirs.
            bool conflict = false;
            for (int dy = -reach; dy <= reach && !conflict; ++dy) {
                for (int dx = -reach; dx <= reach && !conflict; ++dx) {
                    const int x = sx + dx, y = sy + dy;
                    if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
                        continue;
                    const int b = owner[size_t(y) * size_t(gridWidth) + size_t(x)];
                    conflict = b != -1 && b != a;
                }
            }
            if (conflict)
                ++report.tooClose;
        }
    }
    return report;
}

} // namespace Polyvane::testing
