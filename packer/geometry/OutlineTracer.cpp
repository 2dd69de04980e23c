#include "OutlineTracer.h"

#include "PolygonFunctions.h"
#include "TracerError.h"
#include "WorkBuffer.h"

#include <limits>

namespace {

enum Direction { Up, Down, Left, Right };

constexpr int queueBlockSize = 1024;

void markTopEdge(WorkBuffer& b, int x, int y)
{
    b.setFlag(x, y, WorkBuffer::EdgeTop);
    if (y > 0)
        b.setFlag(x, y - 1, WorkBuffer::EdgeBottom);
}

void markBottomEdge(WorkBuffer& b, int x, int y)
{
    b.setFlag(x, y, WorkBuffer::EdgeBottom);
    if (y + 1 < b.h)
        b.setFlag(x, y + 1, WorkBuffer::EdgeTop);
}

void markLeftEdge(WorkBuffer& b, int x, int y)
{
    b.setFlag(x, y, WorkBuffer::EdgeLeft);
    if (x > 0)
        b.setFlag(x - 1, y, WorkBuffer::EdgeRight);
}

void markRightEdge(WorkBuffer& b, int x, int y)
{
    b.setFlag(x, y, WorkBuffer::EdgeRight);
    if (x + 1 < b.w)
        b.setFlag(x + 1, y, WorkBuffer::EdgeLeft);
}

// Unit edges between an inside pixel and an outside one or the image's edge: every walk, outer
// or hole, passes each of them exactly once.
qint64 boundaryEdgeCount(const WorkBuffer& b)
{
    qint64 edges = 0;
    const auto inside = [](uchar flags) { return (flags & WorkBuffer::Outside) == 0; };
    for (int y = 0; y < b.h; ++y) {
        const uchar* line = b.constScanLine(y);
        const uchar* above = y > 0 ? b.constScanLine(y - 1) : nullptr;
        bool left = false;
        for (int x = 0; x < b.w; ++x) {
            const bool here = inside(line[x]);
            edges += here != left;
            edges += here != (above && inside(above[x]));
            left = here;
        }
        edges += left;
    }
    if (b.h > 0) {
        const uchar* last = b.constScanLine(b.h - 1);
        for (int x = 0; x < b.w; ++x)
            edges += inside(last[x]);
    }
    return edges;
}

// The unit edges a walked ring passes: its vertices are pixel corners joined by axis-parallel
// runs.
qint64 ringEdgeCount(const QPolygon& ring)
{
    qint64 edges = 0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPoint step = ring[(i + 1) % ring.size()] - ring[i];
        edges += qAbs(step.x()) + qAbs(step.y());
    }
    return edges;
}

} // namespace

OutlineTracer::OutlineTracer() : queue(queueBlockSize) {}

OutlineTracer::~OutlineTracer() = default;

qint64 OutlineTracer::maxOutlinePoints(int w, int h)
{
    // A vertex is a pixel corner and a walk passes a corner at most twice (saddles), so this
    // leaves a safe margin; the walk's point count can never reach it unless the walk loops.
    return 4 * (qint64(w) + 1) * (qint64(h) + 1) + 4;
}

QList<PolyShape> OutlineTracer::trace(const QImage& image, int alphaThreshold, int border)
{
    const int w = image.width();
    const int h = image.height();
    if (qint64(w) * qint64(h) > qint64(std::numeric_limits<int>::max()))
        throw TracerError(QStringLiteral("Sprite image too large, tracer failed"));

    QList<PolyShape> result;
    buffer.reset();
    buffer = std::make_unique<WorkBuffer>(image, alphaThreshold, border);
    start = QPoint(0, 0);
    WorkBuffer& b = *buffer;
    // Once the walks have passed every boundary edge, no hole and no further shape is left: the
    // search over every pixel of the shape for hole starts is then skipped. That search costs
    // far more than the count for the common single shape without holes.
    qint64 unwalkedEdges = boundaryEdgeCount(b);

    for (;;) {
        bool found = false;
        for (int y = start.y(); y < h && !found; ++y) {
            const uchar* line = b.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (!(line[x] & (WorkBuffer::Visited | WorkBuffer::Outside))) {
                    start = QPoint(x, y);
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            return result;

        queue.push(start);
        const QPolygon outline = walkOutline(b, start, 2, &queue);
        unwalkedEdges -= ringEdgeCount(outline);
        if (unwalkedEdges == 0) {
            finishLastShape();
            result.append(PolyShape(outline, {}, image.size()));
            return result;
        }
        QList<QPolygon> holes;
        QPoint holePixel;
        int holeType = 0;
        while (nextHoleStart(holePixel, holeType)) {
            const QPolygon hole = walkOutline(b, holePixel, holeType, nullptr);
            unwalkedEdges -= ringEdgeCount(hole);
            if (hole.isEmpty())
                continue;
            if (!hasPositiveOrientation(hole))
                throw TracerError(QStringLiteral("Traced polygon has wrong orientation"));
            holes.append(orientedNegative(hole));
        }
        result.append(PolyShape(outline, holes, image.size()));
    }
}

QPolygon OutlineTracer::walkOutline(WorkBuffer& b, QPoint startPixel, int startType,
                                    GInfiniteFifo<QPoint>* queue)
{
    const int sx = startPixel.x();
    const int sy = startPixel.y();
    const bool tracedOutside = b.hasFlag(sx, sy, WorkBuffer::Outside);
    auto inClass = [&](int x, int y) {
        return b.contains(x, y) && b.hasFlag(x, y, WorkBuffer::Outside) == tracedOutside;
    };
    auto enqueue = [&](int x, int y) {
        if (queue)
            queue->push(QPoint(x, y));
    };

    int x = 0, y = 0;
    Direction arrival = Up;
    switch (startType) {
    case 0: x = sx + 1; y = sy; arrival = Right; break;
    case 1: x = sx; y = sy + 1; arrival = Left; break;
    case 2: x = sx; y = sy; arrival = Up; break;
    case 3: x = sx + 1; y = sy + 1; arrival = Down; break;
    default: break;
    }
    const int startX = x;
    const int startY = y;
    const qint64 limit = maxOutlinePoints(b.w, b.h);

    QPolygon polygon;
    for (;;) {
        // The pixels around vertex (x, y): TL = (left, top), TR = (x, top), BL = (left, y), BR = (x, y).
        const int left = x - 1;
        const int top = y - 1;
        const int n = (inClass(left, top) ? 1 : 0) | (inClass(x, top) ? 2 : 0) | (inClass(left, y) ? 4 : 0)
                      | (inClass(x, y) ? 8 : 0);
        Direction next = Up;
        bool saddle = false;
        switch (n) {
        case 1: markBottomEdge(b, left, top); next = Left; break;
        case 2: markLeftEdge(b, x, top); next = Up; break;
        case 3: markBottomEdge(b, left, top); next = Left; enqueue(left, top); break;
        case 4: markRightEdge(b, left, y); next = Down; break;
        case 5: markRightEdge(b, left, y); next = Down; enqueue(left, y); break;
        case 6:
            saddle = true;
            if (arrival == Left) {
                if (b.hasFlag(x, y, WorkBuffer::EdgeLeft)) {
                    markLeftEdge(b, x, top);
                    next = Up;
                } else {
                    markRightEdge(b, left, y);
                    enqueue(left, y);
                    next = Down;
                }
            } else if (b.hasFlag(x, top, WorkBuffer::EdgeLeft)) {
                markRightEdge(b, left, y);
                next = Down;
            } else {
                markLeftEdge(b, x, top);
                enqueue(x, top);
                next = Up;
            }
            break;
        case 7:
            markRightEdge(b, left, y);
            next = Down;
            enqueue(left, top);
            enqueue(left, y);
            break;
        case 8: markTopEdge(b, x, y); next = Right; break;
        case 9:
            saddle = true;
            if (arrival == Up) {
                if (b.hasFlag(left, top, WorkBuffer::EdgeBottom)) {
                    markTopEdge(b, x, y);
                    next = Right;
                } else {
                    markBottomEdge(b, left, top);
                    enqueue(left, top);
                    next = Left;
                }
            } else if (b.hasFlag(x, y, WorkBuffer::EdgeTop)) {
                markBottomEdge(b, left, top);
                next = Left;
            } else {
                markTopEdge(b, x, y);
                enqueue(x, y);
                next = Right;
            }
            break;
        case 10: markLeftEdge(b, x, top); next = Up; enqueue(x, top); break;
        case 11:
            markBottomEdge(b, left, top);
            next = Left;
            enqueue(left, top);
            enqueue(x, top);
            break;
        case 12: markTopEdge(b, x, y); next = Right; enqueue(x, y); break;
        case 13:
            markTopEdge(b, x, y);
            next = Right;
            enqueue(x, y);
            enqueue(left, y);
            break;
        case 14:
            markLeftEdge(b, x, top);
            next = Up;
            enqueue(x, y);
            enqueue(x, top);
            break;
        default: next = Up; break;
        }

        if (saddle || next != arrival)
            polygon.append(QPoint(x, y));
        arrival = next;
        switch (next) {
        case Up: --y; break;
        case Down: ++y; break;
        case Left: --x; break;
        case Right: ++x; break;
        }
        if (polygon.size() >= limit)
            throw TracerError(QStringLiteral("Outline tracer failed to terminate"));
        if (x == startX && y == startY)
            return polygon;
    }
}

void OutlineTracer::finishLastShape()
{
    // Every inside pixel belongs to the last shape: mark them as its search would have.
    WorkBuffer& b = *buffer;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            if (!b.hasFlag(x, y, WorkBuffer::Outside))
                b.setFlag(x, y, WorkBuffer::Visited);
        }
    }
    while (!queue.isEmpty())
        queue.pop();
}

bool OutlineTracer::nextHoleStart(QPoint& pixel, int& startType)
{
    WorkBuffer& b = *buffer;
    const int w = b.w;
    const int h = b.h;
    while (!queue.isEmpty()) {
        const QPoint p = queue.pop();
        const int x = p.x();
        const int y = p.y();
        const uchar f = b.flags(x, y);
        if (f & (WorkBuffer::Visited | WorkBuffer::Outside))
            continue;
        b.setFlag(x, y, WorkBuffer::Visited);

        auto pushIfUnvisited = [&](int nx, int ny) {
            if (b.contains(nx, ny) && !b.hasFlag(nx, ny, WorkBuffer::Visited))
                queue.push(QPoint(nx, ny));
        };
        if (!(f & WorkBuffer::EdgeLeft))
            pushIfUnvisited(x - 1, y);
        if (!(f & WorkBuffer::EdgeRight))
            pushIfUnvisited(x + 1, y);
        if (!(f & WorkBuffer::EdgeTop))
            pushIfUnvisited(x, y - 1);
        if (!(f & WorkBuffer::EdgeBottom))
            pushIfUnvisited(x, y + 1);

        // Diagonal neighbours that a walk joined through their shared corner.
        auto joined = [&](int nx, int ny, uchar own, uchar theirs) {
            return (f & own) == own && b.contains(nx, ny)
                   && !b.hasFlag(nx, ny, WorkBuffer::Visited) && (b.flags(nx, ny) & theirs) == theirs;
        };
        const uchar top = WorkBuffer::EdgeTop, bottom = WorkBuffer::EdgeBottom;
        const uchar left = WorkBuffer::EdgeLeft, right = WorkBuffer::EdgeRight;
        if (x < w - 1 && y < h - 1 && joined(x + 1, y + 1, bottom | right, top | left))
            queue.push(QPoint(x + 1, y + 1));
        if (x > 0 && y < h - 1 && joined(x - 1, y + 1, bottom | left, top | right))
            queue.push(QPoint(x - 1, y + 1));
        if (x < w - 1 && y > 0 && joined(x + 1, y - 1, top | right, bottom | left))
            queue.push(QPoint(x + 1, y - 1));
        if (x > 0 && y > 0 && joined(x - 1, y - 1, top | left, bottom | right))
            queue.push(QPoint(x - 1, y - 1));

        if (!(f & left) && x > 0 && b.hasFlag(x - 1, y, WorkBuffer::Outside)) {
            pixel = QPoint(x - 1, y);
            startType = 3;
            return true;
        }
        if (!(f & right) && x < w - 1 && b.hasFlag(x + 1, y, WorkBuffer::Outside)) {
            pixel = QPoint(x + 1, y);
            startType = 2;
            return true;
        }
        if (!(f & top) && y > 0 && b.hasFlag(x, y - 1, WorkBuffer::Outside)) {
            pixel = QPoint(x, y - 1);
            startType = 1;
            return true;
        }
        if (!(f & bottom) && y < h - 1 && b.hasFlag(x, y + 1, WorkBuffer::Outside)) {
            pixel = QPoint(x, y + 1);
            startType = 0;
            return true;
        }
    }
    return false;
}

QImage OutlineTracer::bufferImage() const
{
    if (!buffer)
        return QImage();
    return QImage(*buffer).copy();
}
