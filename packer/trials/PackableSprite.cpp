/*
 * Rasterizes a sprite and derives the rotated masks it may be placed with. The constructor adds
 * the unrotated variant first, then either up to three turned ones or, for a plain non-square
 * rectangle, a single quarter turn. variants, boundsOffsets and originOffsets run in parallel, so
 * each step that adds a variant must push one entry to all three. A sprite without covered pixels
 * leaves them empty and pixelCount at 0.
 */
#include "PackableSprite.h"

#include "PolyShape.h"
#include "PolySprite.h"
#include "PolygonFunctions.h"
#include "SpritePlacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Polyvane {

PackableSprite::PackableSprite(const PolySprite* source, int shapePadding, bool allowRotation,
                               int quarterTurnDirection, bool allRotations)
    : sprite(source)
{
    const QSize textureSize = sprite->size();
    const QRect padded = paddedBounds(sprite);
    const SpriteRaster raster =
        applySpritePadding(rasterizeShapes(sprite->shapes()), std::max(0, sprite->padding()), padded);
    if (raster.mask.isEmpty())
        return;
    const int count = raster.mask.count();
    if (count == 0)
        return;
    pixelCount = count;

    variants.emplace_back(raster.mask, shapePadding, 0);
    boundsOffsets.push_back(padded.topLeft() - raster.origin);
    originOffsets.push_back(-raster.origin);
    if (!allowRotation)
        return;
    if (allRotations) {
        addRotatedVariants(raster, padded, textureSize, shapePadding);
        return;
    }
    // A square would only turn into itself. The raster must cover exactly padded, because
    // addQuarterTurnVariant pushes a zero bounds offset and works out the turned position from
    // padded alone.
    if (padded.width() != padded.height() && raster.origin == padded.topLeft()
        && QSize(raster.mask.width(), raster.mask.height()) == padded.size() && isPlainRectangle()) {
        addQuarterTurnVariant(raster, padded, textureSize, shapePadding, quarterTurnDirection);
    }
}

void PackableSprite::addRotatedVariants(const SpriteRaster& raster, const QRect& padded, QSize textureSize,
                                        int shapePadding)
{
    const QRect rasterRect(raster.origin, QSize(raster.mask.width(), raster.mask.height()));
    const QRect texture(QPoint(0, 0), textureSize);
    BitMask current = raster.mask;
    for (int rotation : {90, 180, 270}) {
        // The turns add up, so current is turned even when its variant is then skipped. A full 4 x
        // 2 rectangle gains only the 90 degree variant: 180 equals variant 0, and 270 equals 90.
        current = current.rotated90();
        if (hasVariantMask(current))
            continue;
        variants.emplace_back(current, shapePadding, rotation);
        // t is where mask pixel (0, 0) lies after the turn; subtracting it makes both offsets
        // relative to the mask.
        const QPoint t = turnRect(rasterRect, rotation).topLeft();
        boundsOffsets.push_back(turnRect(padded, rotation).topLeft() - t);
        originOffsets.push_back(turnRect(texture, rotation).topLeft() - t);
    }
}

void PackableSprite::addQuarterTurnVariant(const SpriteRaster& raster, const QRect& padded, QSize textureSize,
                                           int shapePadding, int quarterTurnDirection)
{
    // A full rectangle looks the same after a half turn, so one turned mask serves 90 and 270.
    const int rotation = quarterTurnDirection == 0 ? 90 : 270;
    variants.emplace_back(raster.mask.rotated90(), shapePadding, rotation);
    boundsOffsets.push_back(QPoint(0, 0));
    const int x0 = padded.x(), y0 = padded.y();
    // (a, b) is the rectangle's top-left corner within the turned texture. For a 100 x 50 texture
    // with padded at (10, 5), size 30 x 20, a 90 degree turn gives a = 50 - 5 - 20 = 25 and b =
    // 10, so the origin offset is (-25, -10).
    const int a = rotation == 90 ? textureSize.height() - y0 - padded.height() : y0;
    const int b = rotation == 90 ? x0 : textureSize.width() - x0 - padded.width();
    originOffsets.push_back(QPoint(-a, -b));
}

bool PackableSprite::isPlainRectangle() const
{
    const QList<PolyShape> shapes = sprite->shapes();
    if (shapes.size() != 1 || !shapes.front().holes().isEmpty())
        return false;
    return isFilledRectangle(shapes.front().outline(), sprite->boundingRect());
}

bool isFilledRectangle(const QPolygon& outline, const QRect& rect)
{
    // QPolygon's bounding rectangle counts the last vertex as a pixel, so corners (0, 0) to (4, 3)
    // give 5 x 4, cut here to 4 x 3. The doubled area must then be 24; an L shape in the same box
    // has less.
    const QRect q = outline.boundingRect().adjusted(0, 0, -1, -1);
    return q == rect && std::llabs(polygonDoubleArea(outline)) == 2 * qint64(q.width()) * q.height();
}

int PackableSprite::width() const
{
    return variants.front().mask.width();
}

int PackableSprite::height() const
{
    return variants.front().mask.height();
}

int PackableSprite::maxPaddedWidth() const
{
    int best = 0;
    for (const SpriteVariant& v : variants)
        best = std::max(best, v.paddedMask.width());
    return best;
}

int PackableSprite::maxPaddedHeight() const
{
    int best = 0;
    for (const SpriteVariant& v : variants)
        best = std::max(best, v.paddedMask.height());
    return best;
}

int PackableSprite::minVariantWidth() const
{
    int best = INT_MAX;
    for (const SpriteVariant& v : variants)
        best = std::min(best, v.mask.width());
    return best;
}

int PackableSprite::minVariantHeight() const
{
    int best = INT_MAX;
    for (const SpriteVariant& v : variants)
        best = std::min(best, v.mask.height());
    return best;
}

bool PackableSprite::hasVariantMask(const BitMask& mask) const
{
    return std::any_of(variants.begin(), variants.end(), [&](const SpriteVariant& v) { return v.mask == mask; });
}

} // namespace Polyvane
