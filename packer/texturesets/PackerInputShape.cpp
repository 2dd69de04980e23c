/*
 * Builds the sprite of one shape of a group: the shape is fetched with its checks, handed to the
 * shape builder at the given texture size, and the resulting pieces are kept. The bounding
 * rectangle is derived from those pieces at each call.
 */
#include "PackerInputShape.h"

#include <Error.h>
#include <PackerShapeBuilder.h>

namespace {

UvShape shapeAt(const QSharedPointer<TextureSetGroup>& group, int index)
{
    // Runs within the constructor's initialiser list, so a bad group or index throws before the
    // costly building starts.
    if (!group)
        throw Error(QStringLiteral("Packer input shape without a texture-set group"));
    const QList<UvShape> shapes = group->shapes();
    if (index < 0 || index >= shapes.size())
        throw Error(QStringLiteral("Shape index %1 outside the %2 shapes of its group").arg(index).arg(shapes.size()));
    return shapes[index];
}

} // namespace

PackerInputShape::PackerInputShape(const QSharedPointer<TextureSetGroup>& group, int index, const QSize& textureSize)
    : m_group(group)
    , m_index(index)
    , m_textureSize(textureSize)
    , m_shapes(buildPackerShapes(shapeAt(group, index), textureSize, tolerance))
{
}

QRect PackerInputShape::boundingRect() const
{
    return shapesBoundingRect(m_shapes);
}
