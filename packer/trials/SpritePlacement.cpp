/*
 * Converts between a sprite's translation and the sheet position of its padded, rotated bounds.
 * Both directions use the same rotated corner, one adding and the other subtracting it, so they
 * undo each other.
 */
#include "SpritePlacement.h"

#include "PolySprite.h"

#include <algorithm>

SpritePlacement SpritePlacement::fromTranslation(const PolySprite* sprite, QPoint translation, int rotation)
{
    return {sprite, translation + Polyvane::rotatedBoundsTopLeft(sprite, rotation), rotation};
}

SpritePlacement SpritePlacement::atPosition(const PolySprite* sprite, QPoint position, int rotation)
{
    return {sprite, position, rotation};
}

QPoint SpritePlacement::translation() const
{
    return position - Polyvane::rotatedBoundsTopLeft(sprite, rotation);
}

namespace Polyvane {

QRect turnRect(const QRect& rect, int rotation)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    switch (rotation) {
    case 90:
        // The point (x, y) turns to (-y, x), so the old bottom edge becomes the left one: x 1, y
        // 2, size 3 by 4 becomes x -6, y 1, size 4 by 3.
        return QRect(-(y + h), x, h, w);
    case 180:
        return QRect(-(x + w), -(y + h), w, h);
    case 270:
        return QRect(y, -(x + w), h, w);
    default:
        return rect;
    }
}

QRect paddedBounds(const PolySprite* sprite)
{
    // A negative sprite padding counts as none, as it does for the sprite's masks.
    const int p = std::max(0, sprite->padding());
    return sprite->boundingRect().adjusted(-p, -p, p, p);
}

QPoint rotatedBoundsTopLeft(const PolySprite* sprite, int rotation)
{
    return turnRect(paddedBounds(sprite), rotation).topLeft();
}

} // namespace Polyvane
