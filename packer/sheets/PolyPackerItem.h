#pragma once

#include <ClipperAdapter.h>

#include <QRect>

#include <memory>

class PolySprite;

// One sprite in one orientation as the placement core sees it: its outline paths in fixed
// point, the contact band around them and the measures the free list filters by. Immutable
// once built, so packer copies may share it.
class PolyPackerItem
{
public:
    // Width of the band around an item in which neighbouring material counts as contact, pixels.
    static constexpr int contactWidth = 15;

    // Rotation 0. A sprite with its own padding gets its outline grown by it, with the
    // padded corners of its texture rectangle filled out to full squares.
    explicit PolyPackerItem(const PolySprite* sprite);

    // The same sprite turned about the origin by 90, 180 or 270 degrees.
    std::shared_ptr<const PolyPackerItem> rotated(int angle) const;

    const PolySprite* sprite = nullptr;
    // Outline and hole paths of all the sprite's shapes, in texture space turned by rotation.
    Clip::Paths64 outline;
    Clip::Paths64 contact;
    // Outlines minus holes, square pixels.
    double area = 0.0;
    QRect bounds;
    int padding = 0;
    int rotation = 0;

private:
    PolyPackerItem() = default;
    void padOutline();
};
