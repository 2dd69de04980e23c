/*
 * Exercises two containers: WorkBuffer, an indexed image whose Outside flag tells background from
 * covered pixels, and the GInfiniteFifo queue. The border tests draw a mask as rows of text, build
 * a buffer from it and turn the flags back into text, so that expected and actual shapes compare
 * row by row. The distance, size and queue tests compare against values worked out by hand.
 */
#include "GInfiniteFifo.h"
#include "WorkBuffer.h"

#include <OutOfMemoryError.h>

#include <gtest/gtest.h>

#include <QPoint>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// '#' becomes alpha 255 and everything else 0. The first row sets the width, so the list must not
// be empty and no later row may be longer.
QImage mask(const QStringList& rows)
{
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_Alpha8);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            image.scanLine(y)[x] = rows[y][x] == QLatin1Char('#') ? 255 : 0;
    return image;
}

QStringList insideRows(const WorkBuffer& buffer)
{
    QStringList rows;
    for (int y = 0; y < buffer.h; ++y) {
        QString row;
        for (int x = 0; x < buffer.w; ++x)
            row += buffer.hasFlag(x, y, WorkBuffer::Outside) ? QLatin1Char('.') : QLatin1Char('#');
        rows.append(row);
    }
    return rows;
}

TEST(WorkBuffer, flagsAndColourTable)
{
    const WorkBuffer buffer(mask({"#.", ".."}), 0, 0);
    EXPECT_EQ(buffer.format(), QImage::Format_Indexed8);
    EXPECT_EQ(buffer.colorCount(), 64);
    EXPECT_EQ(buffer.flags(0, 0), 0);
    EXPECT_EQ(buffer.flags(1, 0), WorkBuffer::Outside);
    // Both indices carry 5 in their low bits, which comes back as red. 16 | 5 = 21 gives green 0,
    // while 37 = 32 + 5 gives green 200.
    EXPECT_EQ(buffer.color(16 | 5), qRgb(5, 0, 128));
    EXPECT_EQ(buffer.color(37), qRgb(5, 200, 128));
}

TEST(WorkBuffer, borderGrowsByEdgeAndCornerNeighbours)
{
    const WorkBuffer grown(mask({".....", ".....", "..#..", ".....", "....."}), 0, 1);
    EXPECT_EQ(insideRows(grown), QStringList({".....", ".###.", ".###.", ".###.", "....."}));
}

TEST(WorkBuffer, negativeBorderRemovesPixelsSharingAnEdgeWithTheBackground)
{
    const WorkBuffer shrunk(mask({"#####", "#####", "###..", "###..", "###.."}), 0, -1);
    // Beyond the image is no background. (2, 1) touches the background only at its corner
    // and stays; (3, 1) and (2, 2) share an edge with it and go.
    EXPECT_EQ(insideRows(shrunk), QStringList({"#####", "###..", "##...", "##...", "##..."}));
}

TEST(WorkBufferDistanceField, binaryDistancesFromPixelEdges)
{
    // One covered pixel in the centre of a 5 × 5 image.
    std::vector<double> img(25, 0.0);
    img[12] = 1.0;
    const QList<double> d = WorkBuffer::distanceField(img.data(), 5, 5);
    EXPECT_DOUBLE_EQ(d[12], 0.0);
    EXPECT_DOUBLE_EQ(d[11], 0.5);
    // Index 6 is (1, 1), diagonal to the covered (2, 2): the centres lie √2 apart, less the half
    // diagonal √0.5 of the covered pixel, about 0.707. Straight neighbours lose half a pixel
    // instead: 1 − 0.5 and 2 − 0.5.
    EXPECT_NEAR(d[6], std::sqrt(2.0) - std::sqrt(0.5), 1e-12);
    EXPECT_DOUBLE_EQ(d[10], 1.5);
}

TEST(WorkBuffer, impossibleSizesAreOutOfMemory)
{
    EXPECT_EQ(WorkBuffer::pixelCount(3000, 2000, sizeof(double)), size_t(6000000));
    EXPECT_EQ(WorkBuffer::pixelCount(0, 5, sizeof(double)), size_t(0));
    EXPECT_THROW(WorkBuffer::pixelCount(-1, 5, 1), OutOfMemoryError);
    const int big = std::numeric_limits<int>::max();
    if (sizeof(size_t) == 8) {
        EXPECT_NO_THROW(WorkBuffer::pixelCount(big, big, 1));
        // (2^31 − 1)² is about 2^62 and fits 64 bits as a count; elements of 2^62 bytes each push
        // the byte size past them.
        EXPECT_THROW(WorkBuffer::pixelCount(big, big, size_t(1) << 62), OutOfMemoryError);
    } else {
        EXPECT_THROW(WorkBuffer::pixelCount(big, big, 1), OutOfMemoryError);
    }
}

TEST(GInfiniteFifo, keepsOrderAcrossBlocksAndReusesReadBlocks)
{
    GInfiniteFifo<QPoint> fifo(4);
    EXPECT_TRUE(fifo.isEmpty());
    int next = 0, expected = 0;
    // Pushes run ahead of pops by up to 9 elements, so the queue spans several blocks.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 3; ++i)
            fifo.push(QPoint(next++, 0));
        // The first three rounds only fill the queue to 9; from the fourth on, three pops follow
        // three pushes, so reading moves through the blocks while writing goes on.
        while (next - expected > 9)
            EXPECT_EQ(fifo.pop().x(), expected++);
    }
    while (!fifo.isEmpty())
        EXPECT_EQ(fifo.pop().x(), expected++);
    EXPECT_EQ(expected, next);
    // A queue drained to empty must still take and return elements.
    fifo.push(QPoint(7, 7));
    EXPECT_FALSE(fifo.isEmpty());
    EXPECT_EQ(fifo.pop(), QPoint(7, 7));
    EXPECT_TRUE(fifo.isEmpty());
}

} // namespace
