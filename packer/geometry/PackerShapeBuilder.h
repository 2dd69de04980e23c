#pragma once

#include "PolyShape.h"
#include "UvShape.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

// Prepares a UV shape for packing at one texture size: rasterise, trace the covered pixels,
// simplify without giving up covered area.

// The anti-aliased coverage of the shape at the texture size, with a margin of one pixel cut
// back at the texture's edges; imageRect receives where the image lies in the texture.
// drawOutline also strokes the outline, which joins pieces less than a pixel apart.
// Throws OutOfMemoryError when the image cannot be allocated.
QImage rasterizePolygons(const UvShape& uvShape, const QSize& textureSize, bool drawOutline, QRect& imageRect);

// The shape's pieces in texture pixels, simplified with the tolerance (0: not at all). Every
// piece is kept: pieces that lie apart stay separate shapes and all of them are packed.
// A shape that covers no pixel gives one empty-sized rectangle placeholder and a warning.
// Throws TracerError and OutOfMemoryError.
QList<PolyShape> buildPackerShapes(const UvShape& uvShape, const QSize& textureSize, int tolerance);
