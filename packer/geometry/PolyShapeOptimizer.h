#pragma once

#include "PolyShape.h"

#include <QList>

// Simplifies the traced shapes of one sprite pass after pass (offset, optimise every ring,
// clean up) until the total point count stops falling. The shapes only grow: every pass
// covers what the previous one covered.
class PolyShapeOptimizer
{
public:
    explicit PolyShapeOptimizer(const QList<PolyShape>& shapes);

    // tolerance > 0, in square pixels per step.
    void run(int tolerance);
    // One optimiser pass over every outline and hole; the pixel stage runs in the first only.
    void optimizeShapes(int tolerance);
    // Grows the shapes by delta pixels and shrinks them back (closing gaps narrower than
    // that), keeps what they covered before, clips to the image and merges overlaps.
    void offsetShape(int delta);
    // Rebuilds the shapes from the clean loops of their rings, clipped to the image.
    void cleanUpShape();

    QList<PolyShape> shapes() const { return m_shapes; }

private:
    QList<PolyShape> m_shapes;
    bool pixelStageDone = false;
};
