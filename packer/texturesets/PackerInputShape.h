#pragma once

#include "TextureSetGroup.h"

#include <PolyShape.h>
#include <PolySprite.h>

#include <QList>
#include <QRect>
#include <QSharedPointer>
#include <QSize>

// The sprite of one shape of a texture-set group at one texture size: the shape rasterised,
// traced and simplified into texture pixels. That size is the one frame in which the sprite
// is packed, its UVs are moved and its pixels are painted. Immutable once built.
class PackerInputShape : public PolySprite
{
public:
    // Costly: all the work happens here. Throws Error for a null group or an index outside
    // its shapes, and passes on TracerError and OutOfMemoryError.
    PackerInputShape(const QSharedPointer<TextureSetGroup>& group, int index, const QSize& textureSize);

    // Every traced piece: pieces that lie apart are all packed.
    QList<PolyShape> shapes() const override { return m_shapes; }
    int padding() const override { return 0; }
    QRect boundingRect() const override;
    // The texture size the shape was rasterised at.
    QSize size() const override { return m_textureSize; }

    QSharedPointer<TextureSetGroup> group() const { return m_group; }
    int index() const { return m_index; }

    // Tolerance of the outline simplification, in pixels.
    static constexpr int tolerance = 10;

private:
    QSharedPointer<TextureSetGroup> m_group;
    int m_index = 0;
    QSize m_textureSize;
    QList<PolyShape> m_shapes;
};
