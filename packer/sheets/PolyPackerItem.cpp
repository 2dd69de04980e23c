/*
 * Prepares the geometry the packer needs for one sprite: its padded outline, a wider contact
 * outline, the bounds and the area. Padding comes first, because the contact outline and the area
 * are derived from its result. Rotated copies turn that finished geometry and do not build it
 * again.
 */
#include "PolyPackerItem.h"

#include <ClipperGeometry.h>
#include <PolySprite.h>

namespace {

constexpr double squareMiterLimit = 2.0;

// The point must equal a vertex exactly; an edge that merely passes through it does not count.
bool isOutlineVertex(const QList<PolyShape>& shapes, const QPoint& point)
{
    for (const PolyShape& shape : shapes)
        if (shape.outline().contains(point))
            return true;
    return false;
}

} // namespace

PolyPackerItem::PolyPackerItem(const PolySprite* sprite)
    : sprite(sprite), padding(sprite->padding())
{
    shapesToPaths(sprite->shapes(), outline, outline);
    if (padding > 0) {
        padOutline();
    } else {
        bounds = sprite->boundingRect();
    }
    inflatePaths(outline, contact, contactWidth, Clip::JoinType::Square, squareMiterLimit);
    area = pathsArea(outline);
}

void PolyPackerItem::padOutline()
{
    const QList<PolyShape> shapes = sprite->shapes();
    const int p = padding;
    inflatePaths(outline, outline, p, Clip::JoinType::Square, squareMiterLimit);

    // A shape that runs into a corner of its texture would otherwise get a bevelled padding
    // there, leaving a notch where a neighbour's pixels could bleed in.
    if (!shapes.isEmpty()) {
        const QSize size = shapes.first().size();
        const int w = size.width();
        const int h = size.height();
        // Each square sits diagonally outside its corner: with a padding of 2 and a texture 64
        // wide, the top right one spans (64, -2) to (66, 0).
        const struct { QPoint corner; QPoint squareTopLeft; } corners[] = {
            {QPoint(0, 0), QPoint(-p, -p)},
            {QPoint(w, 0), QPoint(w, -p)},
            {QPoint(0, h), QPoint(-p, h)},
            {QPoint(w, h), QPoint(w, h)},
        };
        bool filled = false;
        for (const auto& c : corners) {
            if (!isOutlineVertex(shapes, c.corner))
                continue;
            Clip::Path64 square;
            makeRectPath(square, c.squareTopLeft.x(), c.squareTopLeft.y(), p, p);
            outline.push_back(square);
            filled = true;
        }
        // The squares were appended as separate paths; the union merges them with the outline they
        // touch.
        if (filled)
            clipUnion(outline, Clip::FillRule::Positive);
    }

    const QRect r = sprite->boundingRect();
    Clip::Path64 limit;
    // Clipping keeps the outline within the padding distance of the sprite's bounding rectangle,
    // and the bounds are measured after it.
    makeRectPath(limit, r.x() - p, r.y() - p, r.width() + 2 * p, r.height() + 2 * p);
    clipIntersection(outline, Clip::Paths64{limit}, outline);
    bounds = pathsBounds(outline);
}

std::shared_ptr<const PolyPackerItem> PolyPackerItem::rotated(int angle) const
{
    std::shared_ptr<PolyPackerItem> copy(new PolyPackerItem());
    copy->sprite = sprite;
    copy->area = area;
    copy->padding = padding;
    // The angle is stored as given, not added to this item's own rotation, so call this on an
    // unrotated item.
    copy->rotation = angle;
    rotatePaths(outline, angle, copy->outline);
    rotatePaths(contact, angle, copy->contact);
    copy->bounds = rotateRect(bounds, angle);
    return copy;
}
