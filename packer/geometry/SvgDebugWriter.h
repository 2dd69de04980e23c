#pragma once

#include "ClipperAdapter.h"
#include "PolyShape.h"

#include <QColor>
#include <QList>
#include <QPolygon>
#include <QString>

// Draws polygons, fixed-point paths and shapes into an SVG file for inspection. Coordinates
// are written as they stand: the drawing's user space is the polygons' pixel space.
class SvgDebugWriter
{
public:
    SvgDebugWriter(int width, int height);

    // An invalid colour draws positive rings green and all others red.
    void addPolygon(const QPolygon& polygon, const QColor& color);
    void addPath(const Clip::Path64& path, const QColor& color);
    void addPaths(const Clip::Paths64& paths, const QColor& color, const QString& id);
    void addPolygons(const QList<QPolygon>& polygons, const QColor& color, const QString& id);
    void addShape(const PolyShape& shape);
    void addShapes(const QList<PolyShape>& shapes, const QString& id);
    void clear() { body.clear(); }
    bool isEmpty() const { return body.isEmpty(); }
    // Throws Error when the file cannot be opened.
    void save(const QString& fileName) const;

private:
    void openGroup(const QString& id);

    int width;
    int height;
    QString body;
};
