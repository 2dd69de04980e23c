/*
 * Compares the rasterizer and the padding step with slow but simple references. For rasterizing,
 * each outline and hole is clipped to a unit cell and the remaining area decides whether the pixel
 * must be set. For padding, each output pixel searches its source neighbourhood directly. Random
 * stars supply the polygons, and they are filtered until simple because the area reference relies
 * on that. Small hand-made shapes pin exact counts and the treatment of edges and corners.
 */
#include "MaskTestSupport.h"
#include "PolyShape.h"
#include "SpriteRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Sutherland-Hodgman against one half-plane: keeps points where sign * (coordinate - bound) >= 0.
Ring clipHalfPlane(const Ring& ring, bool onX, double bound, double sign)
{
    Ring out;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % n];
        const double da = sign * ((onX ? a.first : a.second) - bound);
        const double db = sign * ((onX ? b.first : b.second) - bound);
        if (da >= 0)
            out.push_back(a);
        // The edge crosses the bound only when its ends lie on different sides, so da - db cannot
        // be zero here. With da = 1 and db = -3, t is 0.25 and the new point lies a quarter of the
        // way from a to b.
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
        }
    }
    return out;
}

// Magnitude of the area of a simple polygon inside the unit cell at (px, py).
double areaInCell(const QPolygon& polygon, int px, int py)
{
    Ring ring;
    for (const QPoint& p : polygon)
        ring.push_back({double(p.x()), double(p.y())});
    // The four clips keep x in [px, px + 1] and y in [py, py + 1]. A ring that becomes empty
    // passes through the later clips and the area loop without entering them, so the modulo by its
    // size is never evaluated and the area is 0.
    ring = clipHalfPlane(ring, true, px, 1);
    ring = clipHalfPlane(ring, true, px + 1, -1);
    ring = clipHalfPlane(ring, false, py, 1);
    ring = clipHalfPlane(ring, false, py + 1, -1);
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::abs(twice) / 2;
}

// Exact reference: a pixel is covered when its cell shares area with some shape.
bool cellCovered(const QList<PolyShape>& shapes, int px, int py)
{
    // Holes are subtracted only from their own shape, so another shape can still cover a pixel
    // inside a hole. The small threshold absorbs rounding from the clipping, and a cell that
    // merely touches an edge or a corner has no area and stays uncovered.
    for (const PolyShape& shape : shapes) {
        double area = areaInCell(shape.outline(), px, py);
        for (const QPolygon& hole : shape.holes())
            area -= areaInCell(hole, px, py);
        if (area > 1e-9)
            return true;
    }
    return false;
}

// The sign tells on which side of the line from o to a the point b lies, and zero means all three
// are on one line. One factor of each product is widened first, so the multiplication runs in 64
// bits.
qint64 cross(QPoint o, QPoint a, QPoint b)
{
    return qint64(a.x() - o.x()) * (b.y() - o.y()) - qint64(a.y() - o.y()) * (b.x() - o.x());
}

bool segmentsTouch(QPoint a, QPoint b, QPoint c, QPoint d)
{
    const qint64 d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // Each segment has its ends strictly on opposite sides of the other, which is a true crossing.
    // Touching ends and overlaps give a zero here and are left to the checks below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // This is only a bounding box test, so it answers correctly only after a zero cross product
    // has shown that r lies on the line through p and q.
    auto onSegment = [](QPoint p, QPoint q, QPoint r) {
        return std::min(p.x(), q.x()) <= r.x() && r.x() <= std::max(p.x(), q.x()) && std::min(p.y(), q.y()) <= r.y()
            && r.y() <= std::max(p.y(), q.y());
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c))
        || (d4 == 0 && onSegment(a, b, d));
}

bool isSimple(const QPolygon& polygon)
{
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Neighbouring edges share a vertex and would always count as touching. The second
            // condition covers the pair of the first edge and the closing edge, which meet at
            // vertex 0.
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;
            if (segmentsTouch(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n]))
                return false;
        }
    return true;
}

// A simple polygon star-shaped around centre, radii in [rMin, rMax]; positive unless reversed.
QPolygon randomStar(std::mt19937& rng, QPointF centre, double rMin, double rMax, bool reversed)
{
    // Retries until a polygon passes. Each attempt draws further numbers from rng, so it does not
    // repeat the rejected one.
    for (;;) {
        const int n = std::uniform_int_distribution<int>(8, 14)(rng);
        // Jitter stays below 0.8 of a step, so the angles strictly increase: point 2 lies below
        // step 2.8 and point 3 starts at step 3.
        std::uniform_real_distribution<double> jitter(0, 0.8), radius(rMin, rMax);
        QPolygon polygon;
        for (int i = 0; i < n; ++i) {
            const double angle = (i + jitter(rng)) / n * 2 * std::numbers::pi;
            const double r = radius(rng);
            const QPoint p(int(std::lround(centre.x() + r * std::cos(angle))),
                           int(std::lround(centre.y() + r * std::sin(angle))));
            // Rounding to whole coordinates can merge close points. Comparing with the first point
            // as well prevents a closing edge of zero length.
            if (polygon.isEmpty() || (p != polygon.last() && p != polygon.first()))
                polygon.append(p);
        }
        if (polygon.size() < 3 || !isSimple(polygon))
            continue;
        if (reversed)
            std::reverse(polygon.begin(), polygon.end());
        return polygon;
    }
}

// The size checks come first because the loop maps mask pixel (x, y) to the cell at
// bounds.topLeft() + (x, y). A failed ASSERT leaves only this helper, so a calling loop carries on
// with its next case.
void expectMatchesReference(const QList<PolyShape>& shapes)
{
    const SpriteRaster raster = rasterizeShapes(shapes);
    const QRect bounds = outlineBounds(shapes);
    ASSERT_EQ(raster.origin, bounds.topLeft());
    ASSERT_EQ(raster.mask.width(), bounds.width());
    ASSERT_EQ(raster.mask.height(), bounds.height());
    ASSERT_TRUE(trailingBitsClear(raster.mask));
    for (int y = 0; y < bounds.height(); ++y)
        for (int x = 0; x < bounds.width(); ++x)
            ASSERT_EQ(raster.mask.test(x, y), cellCovered(shapes, bounds.x() + x, bounds.y() + y))
                << "pixel " << bounds.x() + x << "," << bounds.y() + y;
}

PolyShape shape(const QPolygon& outline, const QList<QPolygon>& holes = {})
{
    return PolyShape(outline, holes, QSize(100, 100));
}

TEST(SpriteRaster, degenerateShapesGiveEmptyRaster)
{
    const QList<QList<PolyShape>> cases{
        {},
        {shape(QPolygon())},
    };
    for (const auto& shapes : cases) {
        const SpriteRaster raster = rasterizeShapes(shapes);
        EXPECT_TRUE(raster.mask.isEmpty());
        EXPECT_EQ(raster.mask.width(), 0);
        EXPECT_EQ(raster.origin, QPoint(0, 0));
    }
    // Outline points on one line (the shape type keeps no such outline, so test the bounds rule).
    EXPECT_TRUE(outlineBounds({}).isNull());
}

TEST(SpriteRaster, squareFillsExactlyItsCells)
{
    const SpriteRaster raster = rasterizeShapes({shape(QPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}))});
    EXPECT_EQ(raster.origin, QPoint(0, 0));
    EXPECT_EQ(raster.mask.width(), 4);
    EXPECT_EQ(raster.mask.height(), 4);
    EXPECT_EQ(raster.mask.count(), 16);
}

TEST(SpriteRaster, triangleMarksCrossedCellsButNotCornerTouches)
{
    const SpriteRaster raster = rasterizeShapes({shape(QPolygon({{0, 0}, {4, 0}, {0, 4}}))});
    // The slanted side is x + y = 4, so a cell is covered when x + y < 4, which gives 4 + 3 + 2 +
    // 1 = 10. Cell (3, 0) is half covered, while (3, 1) meets the line only at its corner.
    ASSERT_EQ(raster.mask.width(), 4);
    EXPECT_EQ(raster.mask.count(), 10);
    for (const QPoint p : {QPoint(3, 0), QPoint(2, 1), QPoint(1, 2), QPoint(0, 3)})
        EXPECT_TRUE(raster.mask.test(p.x(), p.y()));
    for (const QPoint p : {QPoint(3, 1), QPoint(2, 2), QPoint(1, 3)})
        EXPECT_FALSE(raster.mask.test(p.x(), p.y()));
}

TEST(SpriteRaster, holesAreCutAndShapesAreJoined)
{
    const QPolygon square({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const QPolygon hole({{1, 1}, {1, 3}, {3, 3}, {3, 1}});
    const SpriteRaster ring = rasterizeShapes({shape(square, {hole})});
    // The hole removes the 2 x 2 cells from (1, 1) to (2, 2), leaving 16 - 4 = 12.
    EXPECT_EQ(ring.mask.count(), 12);
    EXPECT_FALSE(ring.mask.test(1, 1));
    const SpriteRaster joined =
        rasterizeShapes({shape(square, {hole}), shape(QPolygon({{2, 2}, {6, 2}, {6, 3}, {2, 3}}))});
    EXPECT_EQ(joined.mask.width(), 6);
    // The bar covers cells 2 to 5 of row 2. Cell 2 fills part of the hole, cell 3 was already set,
    // and cells 4 and 5 lie outside the square.
    EXPECT_EQ(joined.mask.count(), 12 + 1 + 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(!ring.mask.test(x, y) || joined.mask.test(x, y));
}

TEST(SpriteRaster, matchesExactCellCoverageOnRandomPolygons)
{
    std::mt19937 rng(21);
    for (int iteration = 0; iteration < 40; ++iteration) {
        const QPointF centre(std::uniform_int_distribution<int>(-50, 50)(rng) + 0.37,
                             std::uniform_int_distribution<int>(-50, 50)(rng) + 0.61);
        const double r = std::uniform_real_distribution<double>(3, 40)(rng);
        QList<PolyShape> shapes{shape(randomStar(rng, centre, r / 2, r, false))};
        // The hole reaches at most r / 5 while the outline's points start at r / 2, so the hole
        // stays inside. The limit on r keeps the upper hole radius above 2.4, leaving room for
        // whole coordinates.
        if (iteration % 3 == 1 && r > 12)
            shapes[0] = shape(shapes[0].outline(), {randomStar(rng, centre, 1, r / 5, true)});
        // The second star sits r / 2 to the right, so the two shapes can overlap and test joining.
        if (iteration % 3 == 2)
            shapes.append(shape(randomStar(rng, centre + QPointF(r / 2, 0), 2, r / 2, false)));
        ASSERT_EQ(shapes[0].holes().size(), iteration % 3 == 1 && r > 12 ? 1 : 0);
        SCOPED_TRACE(iteration);
        expectMatchesReference(shapes);
    }
}

TEST(SpriteRaster, paddingDilatesAndClipsToPaddedBounds)
{
    std::mt19937 rng(4);
    for (int iteration = 0; iteration < 30; ++iteration) {
        const int width = std::uniform_int_distribution<int>(1, 90)(rng);
        const int height = std::uniform_int_distribution<int>(1, 20)(rng);
        const int d = std::uniform_int_distribution<int>(0, 5)(rng);
        const SpriteRaster raster{randomMask(rng, width, height, 0.1), QPoint(7, -3)};
        // Bounds that cut into the raster on some sides.
        std::uniform_int_distribution<int> shrink(-2, 3);
        // A positive draw moves a side inwards and a negative one outwards. On a tiny raster the
        // size can drop below zero, and then no pixel counts as inside.
        const QRect bounds = QRect(raster.origin, QSize(width, height)).adjusted(shrink(rng), shrink(rng),
                                                                                  -shrink(rng), -shrink(rng));
        const SpriteRaster padded = applySpritePadding(raster, d, bounds);
        // Without padding the mask must come back unchanged, even where the bounds would cut into
        // it.
        if (d == 0) {
            EXPECT_EQ(padded.mask, raster.mask);
            continue;
        }
        ASSERT_EQ(padded.origin, raster.origin - QPoint(d, d));
        ASSERT_EQ(padded.mask.width(), width + 2 * d);
        for (int y = 0; y < padded.mask.height(); ++y)
            for (int x = 0; x < padded.mask.width(); ++x) {
                bool near = false;
                // The padded origin lies d further up and left, so output x stands over source x -
                // d, and the sources within d of it are x - 2d to x. With d = 1, output column 0
                // can only be set by source column 0.
                for (int sy = y - 2 * d; sy <= y; ++sy)
                    for (int sx = x - 2 * d; sx <= x; ++sx)
                        near = near || (sx >= 0 && sy >= 0 && sx < width && sy < height && raster.mask.test(sx, sy));
                const QPoint t = padded.origin + QPoint(x, y);
                const bool inside = t.x() >= bounds.x() && t.x() < bounds.x() + bounds.width() && t.y() >= bounds.y()
                    && t.y() < bounds.y() + bounds.height();
                ASSERT_EQ(padded.mask.test(x, y), near && inside) << x << "," << y;
            }
    }
}

} // namespace
