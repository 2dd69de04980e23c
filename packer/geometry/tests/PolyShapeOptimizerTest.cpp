#include "ClipperGeometry.h"
#include "EdgeLoopCollector.h"
#include "OutlineTracer.h"
#include "PolyShapeOptimizer.h"
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

QPolygon rect(int x, int y, int w, int h)
{
    return QPolygon({QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)});
}

Clip::Paths64 toPaths(const QList<PolyShape>& shapes)
{
    Clip::Paths64 outlines, holes;
    shapesToPaths(shapes, outlines, holes);
    outlines.insert(outlines.end(), holes.begin(), holes.end());
    return outlines;
}

// Area of a not covered by b, in square pixels.
double uncoveredArea(const QList<PolyShape>& a, const QList<PolyShape>& b)
{
    Clip::Paths64 rest;
    clipDifference(toPaths(a), toPaths(b), rest);
    return pathsArea(rest);
}

QImage randomBlobs(QRandomGenerator& random, int w, int h)
{
    QImage image(w, h, QImage::Format_Alpha8);
    image.fill(0);
    const int blobs = random.bounded(1, 6);
    for (int b = 0; b < blobs; ++b) {
        const int cx = random.bounded(w), cy = random.bounded(h);
        const int r = random.bounded(2, std::max(3, w / 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x - cx, dy = y - cy;
                if (dx * dx + dy * dy <= r * r)
                    image.scanLine(y)[x] = 255;
            }
    }
    // Noise: single pixels added and removed, for staircases, holes and islands.
    for (int i = 0; i < w * h / 20; ++i)
        image.scanLine(random.bounded(h))[random.bounded(w)] = random.bounded(2) ? 255 : 0;
    return image;
}

// The optimiser stage itself never gives up covered area. The clean-up snaps the crossing
// points that clipping creates where grown shapes overlap to the nearest pixel corner, which
// may cut a sliver thinner than a pixel off an edge: such losses are counted and must vanish
// once the result is grown by one pixel.
TEST(PolyShapeOptimizer, optimisedShapesCoverTheTracedOnes)
{
    QRandomGenerator random(31337);
    int totalBefore = 0, totalAfter = 0, roundsWithSnapLoss = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        const int w = random.bounded(4, 48), h = random.bounded(4, 48);
        OutlineTracer tracer;
        const QList<PolyShape> traced = tracer.trace(randomBlobs(random, w, h), 0, 0);

        PolyShapeOptimizer passes(traced);
        for (int pass = 0; pass < 3; ++pass) {
            passes.offsetShape(0);
            const QList<PolyShape> before = passes.shapes();
            passes.optimizeShapes(10);
            ASSERT_EQ(uncoveredArea(before, passes.shapes()), 0.0) << "round " << round << " pass " << pass;
            passes.cleanUpShape();
        }

        PolyShapeOptimizer optimizer(traced);
        optimizer.run(10);
        const QList<PolyShape> result = optimizer.shapes();
        if (uncoveredArea(traced, result) > 0)
            ++roundsWithSnapLoss;
        Clip::Paths64 grown;
        Clip::offset(toPaths(result), fixedPointScale, Clip::JoinType::Square, 2.0, grown);
        Clip::Paths64 lost;
        clipDifference(toPaths(traced), grown, lost);
        EXPECT_EQ(pathsArea(lost), 0.0) << "round " << round;
        for (const PolyShape& shape : result) {
            EXPECT_EQ(shape.size(), QSize(w, h));
            EXPECT_TRUE(QRect(0, 0, w + 2, h + 2).contains(shape.outline().boundingRect()));
        }
        totalBefore += shapesPointCount(traced);
        totalAfter += shapesPointCount(result);
    }
    RecordProperty("roundsWithSnapLoss", roundsWithSnapLoss);
    EXPECT_LE(roundsWithSnapLoss, rounds / 10);
    EXPECT_LT(totalAfter, totalBefore / 2);
}

TEST(PolyShapeOptimizer, emptyListStaysEmpty)
{
    PolyShapeOptimizer optimizer({});
    optimizer.run(10);
    EXPECT_TRUE(optimizer.shapes().isEmpty());
    optimizer.offsetShape(2);
    optimizer.cleanUpShape();
    EXPECT_TRUE(optimizer.shapes().isEmpty());
}

TEST(PolyShapeOptimizer, offsetZeroClipsMergesAndNormalises)
{
    const QSize size(20, 20);
    const QList<PolyShape> shapes = {PolyShape(rect(12, 2, 6, 6), {}, size),
                                     PolyShape(rect(2, 2, 6, 6), {}, size),
                                     PolyShape(rect(5, 5, 6, 6), {}, size),
                                     PolyShape(rect(15, 15, 10, 10), {}, size)};
    PolyShapeOptimizer optimizer(shapes);
    optimizer.offsetShape(0);
    const QList<PolyShape> result = optimizer.shapes();
    ASSERT_EQ(result.size(), 3);
    // Sorted by top-left point; the overlapping squares merged; the last one clipped at 21.
    EXPECT_EQ(result[0].outline().first(), QPoint(2, 2));
    EXPECT_EQ(result[0].doubleArea(), 2 * (36 + 36 - 9));
    EXPECT_EQ(result[1].outline().first(), QPoint(12, 2));
    EXPECT_EQ(result[2].outline(), rect(15, 15, 6, 6));
}

TEST(PolyShapeOptimizer, offsetClosesNarrowGaps)
{
    const QSize size(30, 12);
    const QList<PolyShape> shapes = {PolyShape(rect(1, 1, 10, 10), {}, size),
                                     PolyShape(rect(12, 1, 10, 10), {}, size)};
    PolyShapeOptimizer optimizer(shapes);
    optimizer.offsetShape(1);
    ASSERT_EQ(optimizer.shapes().size(), 1);
    EXPECT_EQ(optimizer.shapes()[0].outline(), rect(1, 1, 21, 10));
}

TEST(PolyShapeOptimizer, runStopsWhenAPassNoLongerLowersThePointCount)
{
    // Already minimal: the first pass cannot lower the count, so one pass is all.
    const QSize size(10, 10);
    PolyShapeOptimizer optimizer({PolyShape(rect(1, 1, 5, 5), {}, size)});
    optimizer.run(10);
    ASSERT_EQ(optimizer.shapes().size(), 1);
    EXPECT_EQ(rotatedToTopLeft(optimizer.shapes()[0].outline()), rect(1, 1, 5, 5));
}

TEST(EdgeLoopCollector, figureEightGivesOneLoopPerLobe)
{
    const QPolygon eight({QPoint(0, 0), QPoint(2, 0), QPoint(2, 2), QPoint(4, 2), QPoint(4, 4),
                          QPoint(2, 4), QPoint(2, 2), QPoint(0, 2)});
    EdgeLoopCollector collector;
    const QList<QPolygon> loops = collector.loops(eight);
    ASSERT_EQ(loops.size(), 2);
    EXPECT_EQ(polygonDoubleArea(loops[0]), 8);
    EXPECT_EQ(polygonDoubleArea(loops[1]), 8);
}

TEST(EdgeLoopCollector, spikesAndRepeatedPointsDisappear)
{
    // A spike out of the top edge and back, and a repeated corner.
    const QPolygon ring({QPoint(0, 0), QPoint(3, 0), QPoint(3, -4), QPoint(3, 0), QPoint(6, 0),
                         QPoint(6, 6), QPoint(6, 6), QPoint(0, 6)});
    EdgeLoopCollector collector;
    const QList<QPolygon> loops = collector.loops(ring);
    ASSERT_EQ(loops.size(), 1);
    EXPECT_EQ(loops[0].size(), 4);
    EXPECT_EQ(polygonDoubleArea(loops[0]), 72);
}

TEST(EdgeLoopCollector, edgesAreSplitAtPointsOfTheRingOnThem)
{
    // T-junction: the ring returns along the bottom through (4, 4), which lies on an earlier edge.
    const QPolygon ring({QPoint(0, 0), QPoint(8, 0), QPoint(8, 4), QPoint(0, 4), QPoint(0, 8),
                         QPoint(4, 8), QPoint(4, 4), QPoint(0, 4)});
    EdgeLoopCollector collector;
    const QList<QPolygon> loops = collector.loops(ring);
    qint64 area = 0;
    for (const QPolygon& loop : loops)
        area += polygonDoubleArea(loop);
    EXPECT_EQ(area, polygonDoubleArea(ring));
    EXPECT_EQ(loops.size(), 2);
}

TEST(EdgeLoopCollector, collinearExtraPointIsDropped)
{
    EdgeLoopCollector collector;
    const QList<QPolygon> loops =
        collector.loops(QPolygon({QPoint(0, 0), QPoint(2, 0), QPoint(4, 0), QPoint(4, 4), QPoint(0, 4)}));
    ASSERT_EQ(loops.size(), 1);
    EXPECT_EQ(loops[0].size(), 4);
    EdgeLoopCollector empty;
    EXPECT_TRUE(empty.loops(QPolygon()).isEmpty());
    EXPECT_TRUE(empty.nextLoopPolygon().isEmpty());
}

TEST(EdgeLoopCollector, nextLoopPolygonKeepsZeroAreaLoops)
{
    EdgeLoopCollector collector;
    collector.addEdges(QPolygon({QPoint(0, 0), QPoint(5, 0)}));
    collector.buildGraph();
    const QPolygon loop = collector.nextLoopPolygon();
    EXPECT_EQ(loop.size(), 2);
    EXPECT_EQ(polygonDoubleArea(loop), 0);
}

} // namespace
