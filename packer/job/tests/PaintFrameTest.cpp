/*
 * Packs two groups of textured triangles onto one sheet, paints one image per texture type and
 * looks up source pixels again through the placements. The check runs from a source pixel's centre
 * to a UV, through the shape's placement to a sheet position, and from there to a painted pixel.
 * The helpers decide which source pixels are far enough inside a triangle to be tested and which
 * colours count as a match. Packing must come first, since the texture slots and the placements
 * are both read from the packed sheet.
 */
#include "JobTestScene.h"

#include <MaterialTextureSet.h>
#include <PackedTextureImage.h>
#include <PackerInput.h>
#include <ShapePacker.h>

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>

using namespace JobTesting;

namespace {

// Whether the point lies inside the triangle at least margin away from each edge.
bool deepInside(const QPolygonF& triangle, QPointF point, double margin)
{
    // The sum is minus twice the signed area, so its sign tells the winding. For (0,0), (1,0),
    // (0,1) the terms are 0, -1 and 0; the sum -1 gives sign 1, and inner points then have a
    // positive cross product at each edge. Triangles of either winding are therefore accepted.
    double orientation = 0;
    for (int i = 0; i < 3; ++i) {
        const QPointF a = triangle[i];
        const QPointF b = triangle[(i + 1) % 3];
        orientation += (b.x() - a.x()) * (b.y() + a.y());
    }
    const double sign = orientation < 0 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i) {
        const QPointF a = triangle[i];
        const QPointF b = triangle[(i + 1) % 3];
        const double cross = (b.x() - a.x()) * (point.y() - a.y()) - (b.y() - a.y()) * (point.x() - a.x());
        // Dividing the cross product by the edge length gives the signed distance from the edge's
        // line, in the units of the points, so margin is in source pixels here.
        if (sign * cross / QLineF(a, b).length() < margin)
            return false;
    }
    return true;
}

QPolygonF scaled(const QPolygonF& polygon, QSize size)
{
    QPolygonF result;
    for (const QPointF& point : polygon)
        result << QPointF(point.x() * size.width(), point.y() * size.height());
    return result;
}

// The source pixel as the sheet should show it: normal maps turned with their shape.
QRgb expectedPixel(const QImage& source, int x, int y, const QString& type, int rotation)
{
    // Coordinates are clamped because showsSourcePixel also asks for neighbours of border pixels:
    // x = -1 reads column 0.
    const QRgb value = source.pixel(qBound(0, x, source.width() - 1), qBound(0, y, source.height() - 1));
    return PackedTextureImage::isNormalMapType(type) ? PackedTextureImage::rotateNormalPixel(value, rotation) : value;
}

// Whether the sheet pixel shows the source pixel or one of its eight neighbours: a pixel
// centre may round to either side of a sheet pixel's edge.
bool showsSourcePixel(QRgb sheetPixel, const QImage& source, int x, int y, const QString& type, int rotation)
{
    // The mask drops alpha, so only red, green and blue have to agree. One matching pixel of the 3
    // x 3 block is enough.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((expectedPixel(source, x + dx, y + dy, type, rotation) & 0xFFFFFF) == (sheetPixel & 0xFFFFFF))
                return true;
    return false;
}

TEST(PaintFrame, EveryTriangleOfEveryTypeShowsItsSourceThroughTheMovedUvs)
{
    PaintScene scene;
    const QString albedo = scene.writeTexture("albedo.png", noiseImage(QSize(64, 64), 1));
    const QString normals = scene.writeTexture("normals.png", noiseImage(QSize(32, 32), 2));
    const QString smallNormals = scene.writeTexture("small.png", noiseImage(QSize(16, 16), 3));
    const auto lead = scene.group({TextureSetEntry("Albedo", albedo, QSize(64, 64)),
                                   TextureSetEntry("NormalMap", normals, QSize(32, 32))},
                                  {QPolygonF({{0.05, 0.05}, {0.45, 0.05}, {0.05, 0.45}}),
                                   QPolygonF({{0.55, 0.1}, {0.95, 0.5}, {0.55, 0.9}}),
                                   QPolygonF({{0.1, 0.6}, {0.4, 0.95}, {0.1, 0.95}})});
    // Only a normal map, at the lead's normal-map scale: it joins the lead's sheet with a
    // packing frame twice its own texture size.
    const auto candidate = scene.group({TextureSetEntry("NormalMap", smallNormals, QSize(16, 16))},
                                       {QPolygonF({{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}})});
    // Each group goes into a set of its own, so sharing a sheet is the packer's decision and not
    // given by the input.
    const auto leadSet = QSharedPointer<MaterialTextureSet>::create(QList{lead});
    const auto candidateSet = QSharedPointer<MaterialTextureSet>::create(QList{candidate});

    ShapePacker packer(512, 2, QStringLiteral("POT"), nullptr, 0);
    const QList<PackedSheet> sheets = packer.pack(buildPackerInput({leadSet, candidateSet}));
    ASSERT_EQ(sheets.size(), 1);
    const PackedSheet& sheet = sheets.first();
    ASSERT_EQ(sheet.groups().size(), 2);
    // The lead's albedo is 64 wide and its normal map 32, a ratio of 2; the candidate's 16 pixel
    // normal map therefore gets a frame of 32.
    EXPECT_EQ(sheet.packingFrameOf(candidate), QSize(32, 32));

    const ExportSettings settings{QString(), "png", 100, 2, false};
    const QList<OutputTextureSlot> textureSlots = sheet.textures();
    for (const OutputTextureSlot& slot : textureSlots) {
        PackedTextureImage image(slot);
        image.paint(sheet);
        image.finalize(settings);
        const QImage painted = image.colourImage();
        for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
            // The candidate has no albedo, so it is skipped while the albedo slot is checked.
            const int entry = indexOfTextureType(group->textureSet(), slot.textureType());
            if (entry < 0)
                continue;
            const QImage source(group->textureSet().at(entry).filePath());
            const QList<ShapePlacement> placements = sheet.placementsOf(group);
            const QList<UvShape> shapes = group->shapes();
            for (int j = 0; j < shapes.size(); ++j) {
                for (const PolygonRef& ref : shapes[j].polygons()) {
                    for (const int index : ref.indices()) {
                        const QPolygonF triangle = scaled(ref.polygonList()->uvPolygons().at(index), source.size());
                        int samples = 0;
                        for (int y = 0; y < source.height(); ++y) {
                            for (int x = 0; x < source.width(); ++x) {
                                const QPointF centre(x + 0.5, y + 0.5);
                                // In the 16 x 16 normal map the triangle's top edge lies at y =
                                // 1.6. The centre of pixel (8, 2) is only 0.9 below it and is
                                // skipped; that of (8, 3) is 1.9 below and is tested.
                                if (!deepInside(triangle, centre, 1.0))
                                    continue;
                                const QPointF uv(centre.x() / source.width(), centre.y() / source.height());
                                // Placements map UVs to fractions of the sheet, so one placement
                                // serves painted images of different sizes.
                                const QPointF onSheet = placements[j].map(uv);
                                // Rounding down matters for positions left of or above the sheet:
                                // -0.2 becomes -1 and fails the bounds check, where a plain int
                                // conversion would give 0 and pass.
                                const int sheetX = int(std::floor(onSheet.x() * painted.width()));
                                const int sheetY = int(std::floor(onSheet.y() * painted.height()));
                                ASSERT_TRUE(painted.rect().contains(sheetX, sheetY));
                                ASSERT_TRUE(showsSourcePixel(painted.pixel(sheetX, sheetY), source, x, y,
                                                             slot.textureType(), placements[j].rotation()))
                                    << slot.textureType().toStdString() << " source " << x << "," << y << " sheet "
                                    << sheetX << "," << sheetY << " rotation " << placements[j].rotation();
                                ++samples;
                            }
                        }
                        // Without this a triangle too small to hold any tested pixel would pass
                        // unchecked.
                        EXPECT_GT(samples, 0) << slot.textureType().toStdString();
                    }
                }
            }
        }
    }
}

} // namespace
