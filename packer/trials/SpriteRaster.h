#pragma once

#include "BitMask.h"

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>

class PolyShape;

namespace Polyvane {

// A sprite's covered pixels and the texture position of mask pixel (0, 0).
struct SpriteRaster
{
    BitMask mask;
    QPoint origin;
};

// Marks every pixel whose cell overlaps a shape's area and every cell a sloped edge crosses:
// never thinner than the polygons. Shapes are OR-ed into one mask spanning their outlines.
SpriteRaster rasterizeShapes(const QList<PolyShape>& shapes);
// Grows the raster by d on every side, keeping only pixels inside paddedBounds.
SpriteRaster applySpritePadding(const SpriteRaster& raster, int d, const QRect& paddedBounds);

// Pixel extent of all outlines (holes ignored); a null rectangle when it has no area.
QRect outlineBounds(const QList<PolyShape>& shapes);
// The outline followed by the holes.
QList<QPolygon> shapePolygons(const PolyShape& shape);
// Even-odd fill of texture row y, sampled at pixel centres.
void fillScanline(const QList<QPolygon>& polygons, int y, SpriteRaster& raster);
void markSlopedEdges(const QList<QPolygon>& polygons, SpriteRaster& raster);
// Marks the cells that the edge from a to b passes through; does nothing for axis-parallel edges.
void markEdgeCells(const QPoint& a, const QPoint& b, SpriteRaster& raster);

} // namespace Polyvane
