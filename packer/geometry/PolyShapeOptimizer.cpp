#include "PolyShapeOptimizer.h"

#include "ClipperGeometry.h"
#include "EdgeLoopCollector.h"
#include "PolygonOptimizer.h"

#include <cmath>

namespace {

Clip::Paths64 shapePaths(const QList<PolyShape>& shapes)
{
    Clip::Paths64 paths;
    for (const PolyShape& shape : shapes) {
        Clip::Path64 path;
        polygonToPath(shape.outline(), path, fixedPointScale);
        paths.push_back(path);
        for (const QPolygon& hole : shape.holes()) {
            polygonToPath(hole, path, fixedPointScale);
            paths.push_back(path);
        }
    }
    return paths;
}

// Every traced shape lies within the image plus its far pixel corners.
Clip::Paths64 imageRect(const QSize& size)
{
    Clip::Path64 rect;
    makeRectPath(rect, 0, 0, size.width() + 1, size.height() + 1);
    return Clip::Paths64{rect};
}

} // namespace

PolyShapeOptimizer::PolyShapeOptimizer(const QList<PolyShape>& shapes) : m_shapes(shapes) {}

void PolyShapeOptimizer::run(int tolerance)
{
    int count = shapesPointCount(m_shapes);
    const int delta = int(std::sqrt(double(tolerance)) * 0.25);
    for (;;) {
        offsetShape(delta);
        optimizeShapes(tolerance);
        cleanUpShape();
        const int after = shapesPointCount(m_shapes);
        if (after >= count)
            return;
        count = after;
    }
}

void PolyShapeOptimizer::optimizeShapes(int tolerance)
{
    PolygonOptimizer optimizer;
    for (PolyShape& shape : m_shapes) {
        const QSize size = shape.size();
        const QPolygon outline = optimizer.optimize(shape.outline(), size, tolerance, !pixelStageDone);
        QList<QPolygon> holes;
        for (const QPolygon& hole : shape.holes()) {
            const QPolygon optimized = optimizer.optimize(hole, size, tolerance, !pixelStageDone);
            if (!optimized.isEmpty())
                holes.append(optimized);
        }
        shape = PolyShape(outline, holes, size);
    }
    pixelStageDone = true;
}

void PolyShapeOptimizer::offsetShape(int delta)
{
    if (m_shapes.isEmpty())
        return;
    const QSize size = m_shapes.first().size();
    const Clip::Paths64 paths = shapePaths(m_shapes);
    const double distance = double(delta * fixedPointScale);

    Clip::Paths64 grown;
    Clip::offset(paths, distance, Clip::JoinType::Square, 2.0, grown);
    Clip::Paths64 closed;
    Clip::offset(grown, -distance, Clip::JoinType::Square, 2.0, closed);
    polygonsToPaths(pathsToPolygons(closed, fixedPointScale), closed, fixedPointScale);

    Clip::Paths64 subject = closed;
    subject.insert(subject.end(), paths.begin(), paths.end());
    Clip::Paths64 clipped;
    Clip::booleanOp(Clip::ClipType::Intersection, subject, imageRect(size), Clip::FillRule::Positive,
                    clipped);
    Clip::PolyTree64 tree;
    Clip::booleanOp(Clip::ClipType::Union, clipped, Clip::Paths64(), Clip::FillRule::Positive, tree);
    m_shapes = shapesFromPolyTree(tree, size);
    normalizeShapes(m_shapes);
}

void PolyShapeOptimizer::cleanUpShape()
{
    if (m_shapes.isEmpty())
        return;
    const QSize size = m_shapes.first().size();
    Clip::Paths64 clipped;
    Clip::booleanOp(Clip::ClipType::Intersection, shapePaths(m_shapes), imageRect(size),
                    Clip::FillRule::Positive, clipped);

    Clip::Paths64 loops;
    for (const Clip::Path64& path : clipped) {
        EdgeLoopCollector collector;
        for (const QPolygon& loop : collector.loops(pathToPolygon(path, fixedPointScale))) {
            Clip::Path64 loopPath;
            polygonToPath(loop, loopPath, fixedPointScale);
            loops.push_back(loopPath);
        }
    }
    Clip::PolyTree64 tree;
    Clip::booleanOp(Clip::ClipType::Union, loops, Clip::Paths64(), Clip::FillRule::Positive, tree);
    m_shapes = shapesFromPolyTree(tree, size);
}
