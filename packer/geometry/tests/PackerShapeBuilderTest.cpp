#include "ClipperGeometry.h"
#include "PackerShapeBuilder.h"
#include "OutlineTracer.h"
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

#include <GLogServer.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

constexpr int grid = 1048576;

// A rectangle given in pixels of a texture of the given size, in grid units.
QPolygon gridRect(double x, double y, double w, double h, const QSize& texture)
{
    const auto gx = [&](double v) { return int(v * grid / texture.width()); };
    const auto gy = [&](double v) { return int(v * grid / texture.height()); };
    return QPolygon({QPoint(gx(x), gy(y)), QPoint(gx(x + w), gy(y)), QPoint(gx(x + w), gy(y + h)),
                     QPoint(gx(x), gy(y + h))});
}

UvShape uvShape(const QPolygon& outline, const QList<QPolygon>& holes = {})
{
    return UvShape(PolyShape(outline, holes, QSize(0, 0)), {});
}

// The log lines that the statements write.
QString loggedText(const std::function<void()>& statements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    GLogServer::instance()->setLogFile(path);
    statements();
    GLogServer::instance()->setLogFile(QString());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Clip::Paths64 toPaths(const QList<PolyShape>& shapes)
{
    Clip::Paths64 outlines, holes;
    shapesToPaths(shapes, outlines, holes);
    outlines.insert(outlines.end(), holes.begin(), holes.end());
    return outlines;
}

// The texels with non-zero alpha, in texture pixels.
QRect coveredTexels(const QImage& image, const QRect& imageRect)
{
    QRect covered;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.constScanLine(y)[x] != 0)
                covered |= QRect(imageRect.x() + x, imageRect.y() + y, 1, 1);
    return covered;
}

TEST(PackerShapeBuilder, everyTexelARectangleTouchesIsCoveredAndNoOther)
{
    const QSize texture(64, 64);
    const int texel = grid / texture.width();
    const auto rect = [](int left, int top, int right, int bottom) {
        return QPolygon({QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)});
    };
    const struct
    {
        const char* name;
        QPolygon outline;
        QRect texels;
    } cases[] = {
        {"on texel borders", rect(10 * texel, 5 * texel, 20 * texel, 7 * texel), QRect(10, 5, 10, 2)},
        {"a 1/1024 share of the row above", rect(10 * texel, 5 * texel - 16, 20 * texel, 7 * texel), QRect(10, 4, 10, 3)},
        {"edges inside texels, centres outside", rect(10 * texel + texel / 2, 5 * texel + texel * 3 / 5,
                                                      12 * texel + texel / 4, 7 * texel + texel * 2 / 5),
         QRect(10, 5, 3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRect imageRect;
        const QImage image = rasterizePolygons(uvShape(c.outline), texture, false, imageRect);
        EXPECT_EQ(coveredTexels(image, imageRect), c.texels);
    }
}

TEST(PackerShapeBuilder, rectangleOnPixelCorners)
{
    const QSize texture(64, 64);
    QRect imageRect;
    const UvShape shape = uvShape(gridRect(10, 20, 20, 30, texture));
    const QImage image = rasterizePolygons(shape, texture, false, imageRect);
    EXPECT_EQ(imageRect, QRect(9, 19, 22, 32));
    EXPECT_EQ(image.size(), imageRect.size());
    EXPECT_EQ(image.format(), QImage::Format_Alpha8);
    EXPECT_EQ(image.constScanLine(1)[1], 255);
    EXPECT_EQ(image.constScanLine(0)[0], 0);

    const QList<PolyShape> shapes = buildPackerShapes(shape, texture, 10);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].outline(), QPolygon({QPoint(10, 20), QPoint(30, 20), QPoint(30, 50), QPoint(10, 50)}));
    EXPECT_EQ(shapes[0].size(), imageRect.size());
}

TEST(PackerShapeBuilder, holesAreCutOut)
{
    const QSize texture(64, 64);
    const UvShape shape = uvShape(gridRect(4, 4, 40, 40, texture),
                                  {orientedNegative(gridRect(14, 14, 20, 20, texture))});
    const QList<PolyShape> shapes = buildPackerShapes(shape, texture, 0);
    ASSERT_EQ(shapes.size(), 1);
    ASSERT_EQ(shapes[0].holes().size(), 1);
    EXPECT_EQ(shapes[0].holes()[0].boundingRect(), QRect(14, 14, 21, 21));
    EXPECT_EQ(shapes[0].doubleArea(), 2 * (40 * 40 - 20 * 20));
}

// One outline made of two squares of side 10 pixels, x1 apart, joined by a bridge of zero
// width along their top edges.
UvShape twoSquares(double x1, const QSize& texture)
{
    const auto g = [&](double v) { return int(v * grid / texture.width()); };
    return uvShape(QPolygon({QPoint(g(4), g(4)), QPoint(g(14), g(4)), QPoint(g(x1), g(4)), QPoint(g(x1 + 10), g(4)),
                             QPoint(g(x1 + 10), g(14)), QPoint(g(x1), g(14)), QPoint(g(x1), g(4)),
                             QPoint(g(14), g(4)), QPoint(g(14), g(14)), QPoint(g(4), g(14))}));
}

TEST(PackerShapeBuilder, zeroWidthBridgeIsWidenedToJoinThePieces)
{
    const QSize texture(64, 64);
    const UvShape shape = twoSquares(30, texture);
    QRect imageRect;
    OutlineTracer tracer;
    EXPECT_EQ(tracer.trace(rasterizePolygons(shape, texture, false, imageRect), 0, 0).size(), 1);
    EXPECT_EQ(buildPackerShapes(shape, texture, 10).size(), 1);
}

TEST(PackerShapeBuilder, outlinePenCoversHalfAPixelBeyondTheOutline)
{
    const QSize texture(64, 64);
    const UvShape shape = uvShape(gridRect(10, 10, 8, 8, texture));
    QRect filledRect, strokedRect;
    const QImage filled = rasterizePolygons(shape, texture, false, filledRect);
    const QImage stroked = rasterizePolygons(shape, texture, true, strokedRect);
    EXPECT_EQ(filledRect, strokedRect);
    // Image pixel (0, 5) is texture pixel (9, 14), just left of the outline.
    EXPECT_EQ(filled.pixelColor(0, 5).alpha(), 0);
    EXPECT_NEAR(stroked.pixelColor(0, 5).alpha(), 128, 2);
    EXPECT_EQ(stroked.pixelColor(5, 5).alpha(), 255);
}

TEST(PackerShapeBuilder, distantPiecesAreAllKept)
{
    const QSize texture(64, 64);
    // A hole reaching across the whole outline leaves two pieces 16 pixels apart.
    const UvShape shape = uvShape(gridRect(4, 4, 36, 10, texture),
                                  {orientedNegative(gridRect(14, 3, 16, 12, texture))});
    const QList<PolyShape> shapes = buildPackerShapes(shape, texture, 10);
    ASSERT_EQ(shapes.size(), 2);
    // Traced again with the pen, each piece has grown by its half-covered border pixels.
    EXPECT_EQ(shapes[0].outline().boundingRect(), QRect(3, 3, 12, 13));
    EXPECT_EQ(shapes[1].outline().boundingRect(), QRect(30, 3, 12, 13));
}

TEST(PackerShapeBuilder, textureEdgesCutTheImage)
{
    const QSize texture(64, 32);
    QRect imageRect;
    rasterizePolygons(uvShape(gridRect(0, 5, 10, 10, texture)), texture, false, imageRect);
    EXPECT_EQ(imageRect.left(), 0);

    const QList<PolyShape> beyond = buildPackerShapes(uvShape(gridRect(50, -8, 30, 20, texture)), texture, 10);
    ASSERT_EQ(beyond.size(), 1);
    EXPECT_EQ(beyond[0].outline().boundingRect(), QRect(50, 0, 15, 13));
}

TEST(PackerShapeBuilder, shapeOutsideTheTextureGivesAnEmptyPlaceholder)
{
    const QSize texture(64, 64);
    QRect imageRect;
    const UvShape outside = uvShape(gridRect(100, 100, 10, 10, texture));
    EXPECT_TRUE(rasterizePolygons(outside, texture, false, imageRect).isNull());
    EXPECT_TRUE(imageRect.isEmpty());
    QList<PolyShape> shapes;
    const QString log = loggedText([&] { shapes = buildPackerShapes(outside, texture, 10); });
    EXPECT_TRUE(log.contains(QStringLiteral("WARN")));
    EXPECT_TRUE(log.contains(QStringLiteral("PolyShape")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("internal polygon scaling error, please send your fbx file to support@orvanta.org")));
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_TRUE(shapes[0].outline().isEmpty());
    EXPECT_EQ(shapes[0].size(), QSize(0, 0));
}

TEST(PackerShapeBuilder, resultCoversEveryRasterisedPixel)
{
    QRandomGenerator random(8);
    const QSize texture(128, 96);
    for (int round = 0; round < 25; ++round) {
        QPolygon outline;
        const int cx = random.bounded(20, 100), cy = random.bounded(20, 76);
        const int n = random.bounded(3, 9);
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * M_PI * i / n;
            const double r = 3.0 + 17.0 * random.generateDouble();
            outline.append(QPoint(int((cx + r * std::cos(angle)) * grid / texture.width()),
                                  int((cy + r * std::sin(angle)) * grid / texture.height())));
        }
        const UvShape shape = uvShape(outline);
        QRect imageRect;
        const QImage image = rasterizePolygons(shape, texture, false, imageRect);
        QList<QPolygon> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.constScanLine(y)[x] > 0) {
                    const QPoint p = imageRect.topLeft() + QPoint(x, y);
                    pixels.append(QPolygon({p, p + QPoint(1, 0), p + QPoint(1, 1), p + QPoint(0, 1)}));
                }
        Clip::Paths64 pixelPaths;
        polygonsToPaths(pixels, pixelPaths, fixedPointScale);
        const QList<PolyShape> shapes = buildPackerShapes(shape, texture, 0);
        Clip::Paths64 rest;
        clipDifference(pixelPaths, toPaths(shapes), rest);
        EXPECT_EQ(pathsArea(rest), 0.0) << "round " << round;
    }
}

} // namespace
