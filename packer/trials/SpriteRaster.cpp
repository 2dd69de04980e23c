/*
 * Turns sprite outlines into a bit mask with one bit per texture cell, plus the texture position
 * of its first cell. Each shape is filled by cell centres, and then the cells its sloped edges
 * pass through are added, so partly covered cells count as well. Padding later grows that mask and
 * trims it to the given bounds.
 */
#include "SpriteRaster.h"

#include "PolyShape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Polyvane {

namespace {

// Texture columns x0 .. x1 - 1 of texture row y, clipped to the raster.
void setTextureSpan(SpriteRaster& raster, qint64 x0, qint64 x1, int y)
{
    // Computed in 64 bits and clamped, so a span wholly outside becomes empty. Only columns are
    // clipped; callers must pass a row inside the raster.
    const qint64 left = std::clamp<qint64>(x0 - raster.origin.x(), 0, raster.mask.width());
    const qint64 right = std::clamp<qint64>(x1 - raster.origin.x(), 0, raster.mask.width());
    raster.mask.setSpan(int(left), int(right), y - raster.origin.y());
}

} // namespace

QRect outlineBounds(const QList<PolyShape>& shapes)
{
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const PolyShape& shape : shapes) {
        for (const QPoint& p : shape.outline()) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    // Catches both a list without points, where the start values are still in place, and outlines
    // without area.
    if (maxX <= minX || maxY <= minY)
        return QRect();
    return QRect(minX, minY, maxX - minX, maxY - minY);
}

QList<QPolygon> shapePolygons(const PolyShape& shape)
{
    QList<QPolygon> polygons{shape.outline()};
    polygons.append(shape.holes());
    return polygons;
}

void fillScanline(const QList<QPolygon>& polygons, int y, SpriteRaster& raster)
{
    // Vertices have whole coordinates, so a centre line never meets one. Each edge is clearly
    // crossed or not, and horizontal edges drop out before the division by dy.
    const double centre = y + 0.5;
    std::vector<double> crossings;
    for (const QPolygon& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPoint& a = polygon[i];
            const QPoint& b = polygon[(i + 1) % n];
            if ((centre >= a.y()) == (centre >= b.y()))
                continue;
            const double dy = double(qint64(b.y()) - a.y());
            const double dx = double(qint64(b.x()) - a.x());
            crossings.push_back(a.x() + (centre - a.y()) / dy * dx);
        }
    }
    std::sort(crossings.begin(), crossings.end());
    // Between each pair of crossings lies the inside, which leaves holes empty. Crossings 2.6 and
    // 7 fill columns 3 to 6, because the centre of column 2, at 2.5, lies outside.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        setTextureSpan(raster, qint64(std::ceil(crossings[i] - 0.5)), qint64(std::ceil(crossings[i + 1] - 0.5)),
                       y);
    }
}

void markEdgeCells(const QPoint& a, const QPoint& b, SpriteRaster& raster)
{
    // Such edges run along cell borders and cut through no cell; skipping them also avoids a
    // division by zero.
    if (a.x() == b.x() || a.y() == b.y())
        return;
    const double slope = double(qint64(b.x()) - a.x()) / double(qint64(b.y()) - a.y());
    const int firstRow = std::max(std::min(a.y(), b.y()), raster.origin.y());
    const int endRow = std::min(std::max(a.y(), b.y()), raster.origin.y() + raster.mask.height());
    for (int j = firstRow; j < endRow; ++j) {
        const double xa = a.x() + (double(j) - a.y()) * slope;
        const double xb = a.x() + (double(j) + 1 - a.y()) * slope;
        // The edge from (0, 0) to (4, 2) marks columns 0 and 1 in row 0, then 2 and 3 in row 1.
        // The small tolerance stops rounding errors at a whole number from adding a neighbouring
        // column.
        setTextureSpan(raster, qint64(std::floor(std::min(xa, xb) + 1e-9)),
                       qint64(std::ceil(std::max(xa, xb) - 1e-9)), j);
    }
}

void markSlopedEdges(const QList<QPolygon>& polygons, SpriteRaster& raster)
{
    for (const QPolygon& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i)
            markEdgeCells(polygon[i], polygon[(i + 1) % n], raster);
    }
}

SpriteRaster rasterizeShapes(const QList<PolyShape>& shapes)
{
    const QRect bounds = outlineBounds(shapes);
    if (bounds.isNull())
        return {};
    SpriteRaster raster{BitMask(bounds.width(), bounds.height()), bounds.topLeft()};
    // Shapes are filled one by one, since crossings of overlapping shapes in one list would cancel
    // each other out.
    for (const PolyShape& shape : shapes) {
        const QList<QPolygon> polygons = shapePolygons(shape);
        for (int y = bounds.top(); y < bounds.top() + bounds.height(); ++y)
            fillScanline(polygons, y, raster);
        markSlopedEdges(polygons, raster);
    }
    return raster;
}

SpriteRaster applySpritePadding(const SpriteRaster& raster, int d, const QRect& paddedBounds)
{
    if (d <= 0 || raster.mask.isEmpty())
        return raster;
    // The grown mask starts d cells further up and left, so its origin moves along.
    SpriteRaster padded{raster.mask.dilated(d), raster.origin - QPoint(d, d)};
    BitMask& mask = padded.mask;
    // Mask columns and rows that lie inside the padded bounds.
    const int firstColumn = std::clamp(paddedBounds.x() - padded.origin.x(), 0, mask.width());
    // With firstColumn as the lower limit, bounds that miss the mask give an empty range, not a
    // reversed one.
    const int endColumn = std::clamp(paddedBounds.x() + paddedBounds.width() - padded.origin.x(), firstColumn,
                                     mask.width());
    const int firstRow = std::clamp(paddedBounds.y() - padded.origin.y(), 0, mask.height());
    const int endRow = std::clamp(paddedBounds.y() + paddedBounds.height() - padded.origin.y(), firstRow,
                                  mask.height());
    // One row serves as the column filter for all rows, applied a 64-bit word at a time.
    BitMask keep(mask.width(), 1);
    keep.setSpan(firstColumn, endColumn, 0);
    for (int y = 0; y < mask.height(); ++y) {
        quint64* words = mask.row(y);
        const bool rowInside = y >= firstRow && y < endRow;
        for (int w = 0; w < mask.wordsPerRow(); ++w)
            words[w] = rowInside ? words[w] & keep.row(0)[w] : 0;
    }
    return padded;
}

} // namespace Polyvane
