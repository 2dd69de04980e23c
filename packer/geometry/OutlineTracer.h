#pragma once

#include "GInfiniteFifo.h"
#include "PolyShape.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>

#include <memory>

class WorkBuffer;

// Traces an alpha image back into outline-with-holes shapes with vertices on pixel corners.
// Pixels whose alpha exceeds a threshold are inside; inside pixels that touch along an edge or
// at a corner form one shape. Used from one thread at a time.
class OutlineTracer
{
public:
    OutlineTracer();
    virtual ~OutlineTracer();

    // The shapes in the order the row scan finds them, each sized like the image.
    // Throws TracerError and OutOfMemoryError.
    virtual QList<PolyShape> trace(const QImage& image, int alphaThreshold, int border);

    // Walks the boundary of the region holding startPixel, keeping it on the right. The queue
    // receives the inside pixels beside an outer outline; holes are walked without one.
    QPolygon walkOutline(WorkBuffer& buffer, QPoint startPixel, int startType,
                         GInfiniteFifo<QPoint>* queue);
    // Continues the search over the current shape's pixels up to the next unwalked hole.
    bool nextHoleStart(QPoint& pixel, int& startType);
    // Ends the trace after the last shape when no hole is left to find, leaving the flags and
    // the queue as the search would have.
    void finishLastShape();

    // A copy of the flag image of the last trace, for looking at while debugging.
    QImage bufferImage() const;

    // The largest number of vertices a walk can produce on a w × h image.
    static qint64 maxOutlinePoints(int w, int h);

private:
    QPoint start;
    GInfiniteFifo<QPoint> queue;
    std::unique_ptr<WorkBuffer> buffer;
};
