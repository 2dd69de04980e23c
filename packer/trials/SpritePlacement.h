#pragma once

#include <QPoint>
#include <QRect>

class PolySprite;

// Where one sprite lies on a sheet and how it is turned. position is the sheet position of the
// top-left of the sprite's padded bounding rectangle after rotation.
struct SpritePlacement
{
    const PolySprite* sprite = nullptr;
    QPoint position;
    int rotation = 0;

    // Built from the offset that moves the rotated sprite coordinates onto the sheet.
    static SpritePlacement fromTranslation(const PolySprite* sprite, QPoint translation, int rotation);
    static SpritePlacement atPosition(const PolySprite* sprite, QPoint position, int rotation);

    // The offset that moves the sprite's coordinates, turned about the origin by rotation, onto the sheet.
    QPoint translation() const;
};

namespace Polyvane {

// A rectangle turned about the origin by 90, 180 or 270 degrees clockwise (y down); any other
// rotation leaves it unchanged.
QRect turnRect(const QRect& rect, int rotation);
// Top-left of the sprite's padded bounding rectangle after turnRect.
QPoint rotatedBoundsTopLeft(const PolySprite* sprite, int rotation);
// The sprite's bounding rectangle widened by its own padding (at least 0) on every side.
QRect paddedBounds(const PolySprite* sprite);

} // namespace Polyvane
