#pragma once

#include "SpriteRaster.h"
#include "SpriteVariant.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class PolySprite;

namespace Polyvane {

// The packing-time form of one sprite: its distinct rotations as bit-mask variants, with offsets
// from a variant's mask pixel (0, 0) to the rotated padded bounding rectangle and to the rotated
// texture origin. Built once, then read by many trials at once.
class PackableSprite
{
public:
    // Throws std::bad_alloc when memory runs out.
    PackableSprite(const PolySprite* sprite, int shapePadding, bool allowRotation, int quarterTurnDirection,
                   bool allRotations);

    const PolySprite* sprite;
    std::vector<SpriteVariant> variants;
    std::vector<QPoint> boundsOffsets;
    std::vector<QPoint> originOffsets;
    // Covered pixels of the unrotated mask (sprite padding included, shape padding not).
    int pixelCount = 0;

    // Size of variant 0's mask; there must be a variant.
    int width() const;
    int height() const;
    // Largest padded-mask size over the variants; 0 without variants.
    int maxPaddedWidth() const;
    int maxPaddedHeight() const;
    // Smallest mask size over the variants; INT_MAX without variants.
    int minVariantWidth() const;
    int minVariantHeight() const;
    bool hasVariantMask(const BitMask& mask) const;

private:
    void addRotatedVariants(const SpriteRaster& raster, const QRect& padded, QSize textureSize, int shapePadding);
    void addQuarterTurnVariant(const SpriteRaster& raster, const QRect& padded, QSize textureSize, int shapePadding,
                               int quarterTurnDirection);
    bool isPlainRectangle() const;
};

// An outline that fills exactly the pixels of rect (columns rect.x .. rect.x + width - 1).
bool isFilledRectangle(const QPolygon& outline, const QRect& rect);

} // namespace Polyvane
