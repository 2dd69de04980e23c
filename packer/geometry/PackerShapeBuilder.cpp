#include "PackerShapeBuilder.h"

#include "OutlineTracer.h"
#include "PolyMerger.h"
#include "PolyShapeOptimizer.h"
#include "PolygonFunctions.h"
#include "PolygonsToShapes.h"
#include "TexelGrid.h"

#include <GLogStream.h>
#include <SupportContact.h>
#include <OutOfMemoryError.h>

#include <QPainter>
#include <QPainterPath>

namespace {

QPolygon toImagePixels(const QPolygon& gridPolygon, const QSize& textureSize, const QPoint& imageOrigin)
{
    QPolygon pixels
        = scaledPolygon(gridPolygon, textureSize.width(), textureSize.height(), PolygonsToShapes::gridSize);
    pixels.translate(-imageOrigin);
    return pixels;
}

QPolygonF toImagePoints(const QPolygon& gridPolygon, const TexelGrid& texels, const QPoint& imageOrigin)
{
    QPolygonF points;
    points.reserve(gridPolygon.size());
    for (const QPoint& p : gridPolygon)
        points.append(texels.toTexels(p) - QPointF(imageOrigin));
    return points;
}

QPainterPath closedPath(const QPolygonF& polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QList<PolyShape> traced(const QImage& image)
{
    OutlineTracer tracer;
    return tracer.trace(image, 0, 0);
}

} // namespace

QImage rasterizePolygons(const UvShape& uvShape, const QSize& textureSize, bool drawOutline, QRect& imageRect)
{
    const PolyShape shape = uvShape.shape();
    const TexelGrid texels(textureSize, PolygonsToShapes::gridSize);
    imageRect = shape.outline().isEmpty()
                    ? QRect()
                    : texels.touchedWithMarginBefore(shape.outline()) & QRect(QPoint(0, 0), textureSize);

    QImage image(imageRect.size(), QImage::Format_Alpha8);
    if (image.isNull()) {
        if (!imageRect.isEmpty())
            throw OutOfMemoryError();
        return image;
    }
    image.fill(0);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    if (!drawOutline)
        painter.setPen(Qt::NoPen);
    painter.drawPath(closedPath(toImagePoints(shape.outline(), texels, imageRect.topLeft())));
    // Thin and degenerate parts of the outline get widened to about a pixel so that they
    // still cover pixels.
    for (const QPolygon& filler : PolyMerger::fillerPolygons({shape.outline()}, textureSize))
        painter.drawPath(closedPath(QPolygonF(toImagePixels(filler, textureSize, imageRect.topLeft()))));

    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::transparent);
    for (const QPolygon& hole : shape.holes())
        painter.drawPath(closedPath(toImagePoints(hole, texels, imageRect.topLeft())));
    painter.end();
    // The fill leaves out texels whose share of the shape rounds to nothing: every texel the
    // shape touches is covered, so that its colour is copied and the packed outline holds it.
    texels.markTouchedByEdges(image, shape.outline(), imageRect.topLeft());
    for (const QPolygon& hole : shape.holes())
        texels.markTouchedByEdges(image, hole, imageRect.topLeft());
    return image;
}

QList<PolyShape> buildPackerShapes(const UvShape& uvShape, const QSize& textureSize, int tolerance)
{
    QRect imageRect;
    QList<PolyShape> shapes = traced(rasterizePolygons(uvShape, textureSize, false, imageRect));
    if (shapes.size() > 1) {
        gWarningAs("PolyShape") << "merging shapes with sub-pixel distance";
        shapes = traced(rasterizePolygons(uvShape, textureSize, true, imageRect));
    }
    if (tolerance != 0) {
        PolyShapeOptimizer optimizer(shapes);
        optimizer.run(tolerance);
        shapes = optimizer.shapes();
    }
    if (shapes.isEmpty()) {
        gWarningAs("PolyShape") << "internal polygon scaling error, please send your fbx file to"
                                << supportEmailAddress;
        const int w = imageRect.width();
        const int h = imageRect.height();
        shapes.append(PolyShape(QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(0, h)}), {},
                                QSize(0, 0)));
    }
    for (PolyShape& shape : shapes) {
        shape.translate(imageRect.x(), imageRect.y());
        shape.normalize();
    }
    return shapes;
}
