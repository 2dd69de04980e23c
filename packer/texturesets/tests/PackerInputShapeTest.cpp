/*
 * Checks the sprite that the packer gets for one shape of a texture set group: its bounds, its
 * area and the pixels it reserves at a chosen size. Each test describes polygons in UV space, lets
 * TestScene turn them into a group with computed shapes, and builds a PackerInputShape from the
 * group, a shape index and a size. The central test rasterises the same shape separately and
 * compares the result with the sprite pixel by pixel.
 */
#include "MaterialTextureSet.h"
#include "PackerInputShape.h"
#include "TestScene.h"

#include <Error.h>
#include <PackerShapeBuilder.h>

#include <gtest/gtest.h>

namespace {

using GroupPtr = QSharedPointer<TextureSetGroup>;

// Turns pixel positions on a square texture into UV coordinates. On a 64 pixel texture (10, 20)
// becomes (0.15625, 0.3125).
QPolygonF uvPolygon(const QList<QPointF>& pixels, double size)
{
    QPolygonF polygon;
    for (const QPointF& p : pixels)
        polygon.append(p / size);
    return polygon;
}

bool insideShape(const PolyShape& shape, const QPointF& point)
{
    // The outline is converted to floating point because the callers test pixel centres, which
    // integer points cannot express.
    if (!QPolygonF(shape.outline()).containsPoint(point, Qt::OddEvenFill))
        return false;
    for (const QPolygon& hole : shape.holes()) {
        if (QPolygonF(hole).containsPoint(point, Qt::OddEvenFill))
            return false;
    }
    return true;
}

bool reserved(const QList<PolyShape>& shapes, const QPointF& point)
{
    return std::any_of(shapes.begin(), shapes.end(), [&](const PolyShape& s) { return insideShape(s, point); });
}

TEST(PackerInputShape, RectangleOnPixelCorners)
{
    TestScene scene;
    const GroupPtr group = scene.group(textureSet({{"Albedo", "/t/a.png", 64, 64}}),
                                       {uvPolygon({{10, 20}, {30, 20}, {30, 50}, {10, 50}}, 64)});
    ASSERT_EQ(group->shapes().size(), 1);
    const PackerInputShape sprite(group, 0, QSize(64, 64));
    // The width is 30 - 10 = 20 and the height 50 - 20 = 30, the distance between corners, without
    // the extra one that QRect adds when built from two corner points.
    EXPECT_EQ(sprite.boundingRect(), QRect(10, 20, 20, 30));
    EXPECT_EQ(sprite.padding(), 0);
    EXPECT_EQ(sprite.size(), QSize(64, 64));
    EXPECT_EQ(sprite.group(), group);
    EXPECT_EQ(sprite.index(), 0);
    ASSERT_EQ(sprite.shapes().size(), 1);
    // Twice the area stays a whole number for any polygon with integer corners, while the area
    // itself may end in a half.
    EXPECT_EQ(sprite.shapes()[0].doubleArea(), 2 * 20 * 30);
}

// The sprite's size is the one frame of packing, UV rewriting and painting: a group packed
// at a size other than its own images' (a compatible set scaled by its factor) is
// rasterised at that size, and every pixel painted there lies on pixels the sprite reserves.
TEST(PackerInputShape, PaintedPixelsLieOnReservedPixelsAtTheSpriteSize)
{
    TestScene scene;
    const TextureSet textures = textureSet({{"Albedo", "/t/a.png", 256, 256}, {"NormalMap", "/t/n.png", 128, 128}});
    // The first triangle is given on a 128 grid, so its corners double at 256. The second polygon
    // is L-shaped, so its bounding box covers more than the shape. The third is a sliver one pixel
    // wide that straddles a pixel edge at 256, and only half a pixel wide at factor 0.5.
    const GroupPtr group = scene.group(
        textures, {uvPolygon({{10, 12}, {120, 30}, {40, 110}}, 128),
                   uvPolygon({{140, 10}, {250, 10}, {250, 60}, {180, 60}, {180, 120}, {140, 120}}, 256),
                   uvPolygon({{30.5, 150.25}, {31.5, 150.25}, {31.5, 240.75}, {30.5, 240.75}}, 256)});
    const MaterialTextureSet set({group});
    ASSERT_EQ(set.maxTextureSize(), QSize(256, 256));
    // The sizes are 256, 192, 128 and 384, so the shapes are both shrunk and enlarged.
    for (const double factor : {1.0, 0.75, 0.5, 1.5}) {
        const QSize size = set.maxTextureSize() * factor;
        for (int index = 0; index < group->shapes().size(); ++index) {
            SCOPED_TRACE(testing::Message() << "factor " << factor << ", shape " << index);
            const PackerInputShape sprite(group, index, size);
            EXPECT_EQ(sprite.size(), size);
            const QList<PolyShape> shapes = sprite.shapes();
            const QRect bounds = sprite.boundingRect();
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(bounds)) << bounds.x() << "," << bounds.y();

            QRect imageRect;
            // The image covers only part of the sprite frame; imageRect receives its place there,
            // which is why its top left corner is added to each pixel below.
            const QImage painted = rasterizePolygons(group->shapes()[index], sprite.size(), false, imageRect);
            int paintedPixels = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    if (qAlpha(painted.pixel(x, y)) == 0)
                        continue;
                    ++paintedPixels;
                    const QPoint pixel = imageRect.topLeft() + QPoint(x, y);
                    // The pixel centre is tested, since a corner could lie exactly on an outline.
                    // A failed ASSERT ends the whole test, so only the first bad pixel is
                    // reported.
                    ASSERT_TRUE(reserved(shapes, QPointF(pixel) + QPointF(0.5, 0.5)))
                        << "pixel " << pixel.x() << "," << pixel.y() << " painted but not reserved";
                    // Bounding rectangles span max - min, so a covered pixel may touch their far edges.
                    ASSERT_TRUE(bounds.adjusted(0, 0, 1, 1).contains(pixel));
                }
            }
            // Without this, a blank image would pass the loops above unnoticed.
            EXPECT_GT(paintedPixels, 0);
        }
    }
}

TEST(PackerInputShape, ShapeOutsideTheTextureIsEmpty)
{
    TestScene scene;
    const GroupPtr group = scene.group(textureSet({{"Albedo", "/t/a.png", 64, 64}}), {uvRect(2, 2, 0.5, 0.5)});
    const PackerInputShape sprite(group, 0, QSize(64, 64));
    // A sprite with no shapes at all passes as well.
    for (const PolyShape& shape : sprite.shapes())
        EXPECT_EQ(shape.doubleArea(), 0);
}

TEST(PackerInputShape, RefusesShapesItCannotName)
{
    TestScene scene;
    // One rectangle gives one shape, so index 1 is just past the end.
    const GroupPtr group = scene.group(textureSet({{"Albedo", "/t/a.png", 64, 64}}), {uvRect(0, 0, 0.5, 0.5)});
    EXPECT_THROW(PackerInputShape(group, -1, QSize(64, 64)), Error);
    EXPECT_THROW(PackerInputShape(group, 1, QSize(64, 64)), Error);
    EXPECT_THROW(PackerInputShape(GroupPtr(), 0, QSize(64, 64)), Error);
    // This group has no polygon list and computeShapes was not run, so even index 0 names nothing.
    EXPECT_THROW(PackerInputShape(GroupPtr::create(textureSet({{"Albedo", "/t/a.png", 64, 64}})), 0, QSize(64, 64)),
                 Error);
}

} // namespace
