#include "SvgDebugWriter.h"

#include "ClipperGeometry.h"
#include "PolygonFunctions.h"

#include <Error.h>

#include <QFile>
#include <QLocale>
#include <QStringList>

SvgDebugWriter::SvgDebugWriter(int width, int height) : width(width), height(height) {}

void SvgDebugWriter::addPolygon(const QPolygon& polygon, const QColor& color)
{
    QStringList coordinates;
    coordinates.reserve(polygon.size() * 2);
    for (const QPoint& p : polygon) {
        coordinates.append(QString::number(p.x()));
        coordinates.append(QString::number(p.y()));
    }
    QColor c = color;
    if (!c.isValid())
        c = hasPositiveOrientation(polygon) ? QColor(Qt::green) : QColor(Qt::red);
    const QString stroke = QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(1);
    const QString fill = QStringLiteral("rgba(%1,%2,%3,%4)")
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue())
                             .arg(0.5, 0, 'g', QLocale::FloatingPointShortest);
    body += QStringLiteral("<polygon points=\"%1\" style=\"stroke:%2;fill:%3\"/>\n")
                .arg(coordinates.join(QLatin1Char(' ')), stroke, fill);
}

void SvgDebugWriter::addPath(const Clip::Path64& path, const QColor& color)
{
    addPolygon(pathToPolygon(path, fixedPointScale), color);
}

void SvgDebugWriter::addPaths(const Clip::Paths64& paths, const QColor& color, const QString& id)
{
    openGroup(id);
    for (const Clip::Path64& path : paths)
        addPath(path, color);
    body += QStringLiteral("</g>\n");
}

void SvgDebugWriter::addPolygons(const QList<QPolygon>& polygons, const QColor& color, const QString& id)
{
    openGroup(id);
    for (const QPolygon& polygon : polygons)
        addPolygon(polygon, color);
    body += QStringLiteral("</g>\n");
}

void SvgDebugWriter::addShape(const PolyShape& shape)
{
    body += QStringLiteral("<g>\n");
    addPolygon(shape.outline(), QColor());
    for (const QPolygon& hole : shape.holes())
        addPolygon(hole, QColor());
    body += QStringLiteral("</g>\n");
}

void SvgDebugWriter::addShapes(const QList<PolyShape>& shapes, const QString& id)
{
    openGroup(id);
    for (const PolyShape& shape : shapes)
        addShape(shape);
    body += QStringLiteral("</g>\n");
}

void SvgDebugWriter::openGroup(const QString& id)
{
    body += id.isEmpty() ? QStringLiteral("<g>\n") : QStringLiteral("<g id='") + id + QStringLiteral("'>\n");
}

void SvgDebugWriter::save(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODeviceBase::WriteOnly))
        throw Error(QStringLiteral("Failed to write ") + fileName);
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\">\n")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.write(QStringLiteral("<rect width='%1' height='%2' fill='black'/>").arg(width).arg(height).toUtf8());
    file.write(body.toUtf8());
    file.write(QByteArrayLiteral("</svg>\n"));
}
