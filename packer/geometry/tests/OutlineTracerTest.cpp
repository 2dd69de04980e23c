#include "OutlineTracer.h"
#include "PolygonFunctions.h"
#include "TracerError.h"
#include "WorkBuffer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

namespace {

QImage maskImage(int w, int h, const QList<QPoint>& inside)
{
    QImage image(w, h, QImage::Format_Alpha8);
    image.fill(0);
    for (const QPoint& p : inside)
        image.scanLine(p.y())[p.x()] = 255;
    return image;
}

QImage maskFromRows(const QStringList& rows)
{
    QList<QPoint> inside;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == QLatin1Char('#'))
                inside.append(QPoint(x, y));
    return maskImage(rows.isEmpty() ? 0 : int(rows[0].size()), int(rows.size()), inside);
}

// Winding numbers of all rings around every pixel centre. Traced rings have only
// axis-parallel edges: walking a row from the left, every vertical edge passed adds +1 when
// it runs up (the left side of an outline) and -1 when it runs down.
QList<QList<int>> coverage(const QList<PolyShape>& shapes, const QSize& size)
{
    QList<QList<int>> winding(size.height(), QList<int>(size.width() + 1, 0));
    auto addRing = [&](const QPolygon& ring) {
        for (int i = 0; i < ring.size(); ++i) {
            const QPoint a = ring[i];
            const QPoint b = ring[(i + 1) % ring.size()];
            ASSERT_TRUE(a.x() == b.x() || a.y() == b.y());
            if (a.x() != b.x())
                continue;
            const int sign = b.y() < a.y() ? 1 : -1;
            for (int y = std::min(a.y(), b.y()); y < std::max(a.y(), b.y()); ++y)
                winding[y][a.x()] += sign;
        }
    };
    for (const PolyShape& shape : shapes) {
        addRing(shape.outline());
        for (const QPolygon& hole : shape.holes())
            addRing(hole);
    }
    for (QList<int>& row : winding)
        for (int x = 1; x < row.size(); ++x)
            row[x] += row[x - 1];
    return winding;
}

TEST(OutlineTracer, emptyImagesGiveNoShapes)
{
    OutlineTracer tracer;
    EXPECT_TRUE(tracer.trace(maskImage(5, 4, {}), 0, 0).isEmpty());
    EXPECT_TRUE(tracer.trace(QImage(0, 7, QImage::Format_Alpha8), 0, 0).isEmpty());
    EXPECT_TRUE(tracer.trace(QImage(), 0, 0).isEmpty());
}

TEST(OutlineTracer, imagesOfMoreThanIntMaxPixelsAreRefused)
{
    // The image only describes memory that is never read: the size is checked first.
    uchar never = 0;
    const QImage huge(&never, 65536, 32769, 65536, QImage::Format_Alpha8);
    ASSERT_FALSE(huge.isNull());
    OutlineTracer tracer;
    try {
        tracer.trace(huge, 0, 0);
        FAIL() << "no error";
    } catch (const TracerError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Sprite image too large, tracer failed"));
    }
}

TEST(OutlineTracer, singlePixel)
{
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(maskImage(6, 5, {QPoint(3, 2)}), 0, 0);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].outline(), QPolygon({QPoint(3, 2), QPoint(4, 2), QPoint(4, 3), QPoint(3, 3)}));
    EXPECT_TRUE(shapes[0].holes().isEmpty());
    EXPECT_EQ(shapes[0].size(), QSize(6, 5));
}

TEST(OutlineTracer, ringWithBackgroundCentre)
{
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(maskFromRows({"###", "#.#", "###"}), 0, 0);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].outline(), QPolygon({QPoint(0, 0), QPoint(3, 0), QPoint(3, 3), QPoint(0, 3)}));
    ASSERT_EQ(shapes[0].holes().size(), 1);
    EXPECT_EQ(shapes[0].holes()[0],
              QPolygon({QPoint(1, 1), QPoint(1, 2), QPoint(2, 2), QPoint(2, 1)}));
    EXPECT_EQ(shapes[0].doubleArea(), 16);
}

TEST(OutlineTracer, diagonalPixelsFormOneShape)
{
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(maskFromRows({"#.", ".#"}), 0, 0);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].outline(),
              QPolygon({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(2, 1), QPoint(2, 2),
                        QPoint(1, 2), QPoint(1, 1), QPoint(0, 1)}));
}

TEST(OutlineTracer, islandInsideAHoleIsAShapeOfItsOwn)
{
    OutlineTracer tracer;
    const QList<PolyShape> shapes =
        tracer.trace(maskFromRows({"#####", "#...#", "#.#.#", "#...#", "#####"}), 0, 0);
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0].holes().size(), 1);
    EXPECT_EQ(shapes[1].outline(), QPolygon({QPoint(2, 2), QPoint(3, 2), QPoint(3, 3), QPoint(2, 3)}));
}

TEST(OutlineTracer, thresholdIsExclusiveAndReadsTheAlphaOfAnyFormat)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 100));
    image.setPixel(1, 0, qRgba(0, 0, 0, 101));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(image, 100, 0);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].outline().boundingRect(), QRect(1, 0, 2, 2));
}

TEST(OutlineTracer, zigzagOutlineMayHaveMorePointsThanTheImageHasPixels)
{
    // Two rows whose inside pixels touch only at corners: one shape whose outline turns at
    // almost every pixel corner, far more points than the 100 pixels of the image.
    const int w = 50;
    QList<QPoint> inside;
    for (int x = 0; x < w; ++x)
        inside.append(QPoint(x, x % 2));
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(maskImage(w, 2, inside), 0, 0);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].pointCount(), 4 * w);
    EXPECT_LT(shapes[0].pointCount(), OutlineTracer::maxOutlinePoints(w, 2));
    EXPECT_EQ(shapes[0].doubleArea(), 2 * w);
}

TEST(OutlineTracer, checkerboardSaddlesInsideSplitIntoNestedShapes)
{
    // Where inside and background both touch diagonally, the outer walk keeps the rim
    // joined and the hole walk keeps the background joined: the rings nest as shape, hole,
    // island, and filling them still gives the mask.
    const int n = 9;
    QList<QPoint> inside;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x + y) % 2 == 0)
                inside.append(QPoint(x, y));
    OutlineTracer tracer;
    const QList<PolyShape> shapes = tracer.trace(maskImage(n, n, inside), 0, 0);
    ASSERT_EQ(shapes.size(), 3);
    qint64 doubleArea = 0;
    for (const PolyShape& shape : shapes)
        doubleArea += shape.doubleArea();
    EXPECT_EQ(doubleArea, 2 * inside.size());
    EXPECT_EQ(shapes[2].outline(), QPolygon({QPoint(4, 4), QPoint(5, 4), QPoint(5, 5), QPoint(4, 5)}));
}

TEST(OutlineTracer, borderGrowsAndShrinksTheInsideRegion)
{
    OutlineTracer tracer;
    const QImage single = maskImage(5, 5, {QPoint(2, 2)});
    const QList<PolyShape> grown = tracer.trace(single, 0, 1);
    ASSERT_EQ(grown.size(), 1);
    EXPECT_EQ(grown[0].doubleArea(), 2 * 9);

    const QImage block = maskFromRows({".....", ".###.", ".###.", ".###.", "....."});
    const QList<PolyShape> shrunk = tracer.trace(block, 0, -1);
    ASSERT_EQ(shrunk.size(), 1);
    EXPECT_EQ(shrunk[0].outline(), QPolygon({QPoint(2, 2), QPoint(3, 2), QPoint(3, 3), QPoint(2, 3)}));
}

TEST(OutlineTracer, bufferImageShowsTheFlags)
{
    OutlineTracer tracer;
    EXPECT_TRUE(tracer.bufferImage().isNull());
    tracer.trace(maskImage(2, 1, {QPoint(0, 0)}), 0, 0);
    const QImage flags = tracer.bufferImage();
    ASSERT_EQ(flags.format(), QImage::Format_Indexed8);
    EXPECT_EQ(flags.pixelIndex(0, 0),
              WorkBuffer::EdgeTop | WorkBuffer::EdgeRight | WorkBuffer::EdgeBottom
                  | WorkBuffer::EdgeLeft | WorkBuffer::Visited);
    EXPECT_EQ(flags.pixelIndex(1, 0), WorkBuffer::Outside | WorkBuffer::EdgeLeft);
}

TEST(OutlineTracer, fillingTheTracedShapesReproducesRandomMasks)
{
    QRandomGenerator random(20261217);
    const QSize sizes[] = {{1, 1}, {1, 12}, {12, 1}, {2, 2}, {5, 7}, {16, 16}, {31, 23}, {64, 48}, {128, 96}};
    for (const QSize& size : sizes) {
        for (int round = 0; round < 40; ++round) {
            const int density = random.bounded(5, 95);
            QList<QPoint> inside;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (random.bounded(100) < density)
                        inside.append(QPoint(x, y));
            const QImage mask = maskImage(size.width(), size.height(), inside);
            OutlineTracer tracer;
            const QList<PolyShape> shapes = tracer.trace(mask, 0, 0);
            qint64 doubleArea = 0;
            for (const PolyShape& shape : shapes) {
                ASSERT_FALSE(shape.outline().isEmpty());
                doubleArea += shape.doubleArea();
            }
            EXPECT_EQ(doubleArea, 2 * inside.size());
            const QList<QList<int>> winding = coverage(shapes, size);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(winding[y][x], mask.constScanLine(y)[x] ? 1 : 0)
                        << size.width() << "x" << size.height() << " round " << round
                        << " pixel " << x << "," << y;
        }
    }
}

} // namespace
