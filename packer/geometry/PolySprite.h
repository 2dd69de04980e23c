#pragma once

#include "PolyShape.h"

#include <QList>
#include <QRect>
#include <QSize>

// What the packers see of a sprite: its shapes in the pixel space of its texture.
// Implementations are immutable once built and are read from several threads at once.
class PolySprite
{
public:
    virtual ~PolySprite();

    virtual QList<PolyShape> shapes() const = 0;
    // Pixels kept free around the sprite's bounding rectangle on every side.
    virtual int padding() const = 0;
    // The pixels the sprite covers.
    virtual QRect boundingRect() const = 0;
    // The pixel size of the texture the sprite lives in.
    virtual QSize size() const = 0;
};
