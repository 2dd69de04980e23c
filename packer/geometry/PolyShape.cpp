#include "PolyShape.h"

#include "ClipperGeometry.h"
#include "PolygonFunctions.h"

#include <QHashFunctions>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

bool acceptableHole(const QPolygon& hole)
{
    return hole.size() >= 3 && !hasPositiveOrientation(hole);
}

QPolygon removeRepeatedPoints(const QPolygon& ring)
{
    QPolygon result;
    result.reserve(ring.size());
    for (const QPoint& p : ring)
        if (result.isEmpty() || result.last() != p)
            result.append(p);
    if (result.size() > 1 && result.last() == result.first())
        result.removeLast();
    return result;
}

bool firstPointLess(const QPolygon& a, const QPolygon& b)
{
    const QPoint& p = a.first();
    const QPoint& q = b.first();
    return p.y() < q.y() || (p.y() == q.y() && p.x() < q.x());
}

} // namespace

PolyShape::PolyShape(const QPolygon& outline, const QList<QPolygon>& holes, const QSize& size)
    : m_size(size)
{
    if (outline.size() < 3 || !hasPositiveOrientation(outline))
        return;
    m_outline = outline;
    m_doubleArea = polygonDoubleArea(outline);
    for (const QPolygon& hole : holes)
        addHole(hole);
}

float PolyShape::area() const
{
    return float(m_doubleArea) * 0.5f;
}

void PolyShape::addHole(const QPolygon& hole)
{
    if (!acceptableHole(hole))
        return;
    m_holes.append(hole);
    m_doubleArea -= qAbs(polygonDoubleArea(hole));
}

void PolyShape::translate(int dx, int dy)
{
    m_outline.translate(dx, dy);
    for (QPolygon& hole : m_holes)
        hole.translate(dx, dy);
}

void PolyShape::normalize()
{
    m_outline = rotatedToTopLeft(m_outline);
    for (QPolygon& hole : m_holes)
        hole = rotatedToTopLeft(hole);
    std::sort(m_holes.begin(), m_holes.end(), firstPointLess);
}

void PolyShape::rotate(int angle, const QSize& frame)
{
    m_outline = rotatedPolygon(m_outline, angle, frame);
    for (QPolygon& hole : m_holes)
        hole = rotatedPolygon(hole, angle, frame);
}

PolyShape PolyShape::scaled(int num, int den) const
{
    QList<QPolygon> holes;
    holes.reserve(m_holes.size());
    for (const QPolygon& hole : m_holes)
        holes.append(scaledPolygon(hole, num, num, den));
    const qint64 half = den / 2;
    const QSize size(int((half + qint64(num) * m_size.width()) / den),
                     int((half + qint64(num) * m_size.height()) / den));
    return PolyShape(scaledPolygon(m_outline, num, num, den), holes, size);
}

int PolyShape::pointCount() const
{
    qsizetype count = m_outline.size();
    for (const QPolygon& hole : m_holes)
        count += hole.size();
    return int(count);
}

QPolygon PolyShape::allPoints() const
{
    QPolygon points;
    points.reserve(pointCount());
    points += m_outline;
    for (const QPolygon& hole : m_holes)
        points += hole;
    return points;
}

QPolygon PolyShape::distinctPoints() const
{
    QPolygon points;
    QSet<QPoint> seen;
    for (const QPoint& p : allPoints()) {
        if (seen.contains(p))
            continue;
        seen.insert(p);
        points.append(p);
    }
    return points;
}

void PolyShape::removeDuplicatePoints()
{
    m_outline = removeRepeatedPoints(m_outline);
    for (QPolygon& hole : m_holes)
        hole = removeRepeatedPoints(hole);
}

QString PolyShape::toJson() const
{
    QString text = QStringLiteral("{ \"outline\": ") + polygonDebugText(m_outline, QStringLiteral("json"));
    if (!m_holes.isEmpty()) {
        QStringList holes;
        for (const QPolygon& hole : m_holes)
            holes.append(polygonDebugText(hole, QStringLiteral("json")));
        text += QStringLiteral(", \"holes\": [") + holes.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return text + QStringLiteral(" }");
}

void PolyShape::toPaths(Clip::Paths64& outlines, Clip::Paths64& holes) const
{
    Clip::Path64 path;
    polygonToPath(m_outline, path, fixedPointScale);
    if (!path.empty())
        outlines.push_back(path);
    for (const QPolygon& hole : m_holes) {
        polygonToPath(hole, path, fixedPointScale);
        if (!path.empty())
            holes.push_back(path);
    }
}

bool polyShapeLess(const PolyShape& a, const PolyShape& b)
{
    const QPolygon outlineB = b.outline();
    if (outlineB.isEmpty())
        return false;
    const QPolygon outlineA = a.outline();
    if (outlineA.isEmpty())
        return true;
    return firstPointLess(outlineA, outlineB);
}

void normalizeShapes(QList<PolyShape>& shapes)
{
    for (PolyShape& shape : shapes)
        shape.normalize();
    std::sort(shapes.begin(), shapes.end(), polyShapeLess);
}

int shapesPointCount(const QList<PolyShape>& shapes)
{
    int count = 0;
    for (const PolyShape& shape : shapes)
        count += shape.pointCount();
    return count;
}

QString shapesToJson(const QList<PolyShape>& shapes)
{
    QStringList texts;
    for (const PolyShape& shape : shapes)
        texts.append(shape.toJson());
    return QStringLiteral("[\n    ") + texts.join(QStringLiteral("\n    ")) + QStringLiteral("\n]");
}

QRect shapesBoundingRect(const QList<PolyShape>& shapes)
{
    QRect bounds;
    for (const PolyShape& shape : shapes)
        bounds = bounds.united(shape.outline().boundingRect());
    return bounds.adjusted(0, 0, -1, -1);
}

void translateShapes(QList<PolyShape>& shapes, int dx, int dy)
{
    for (PolyShape& shape : shapes)
        shape.translate(dx, dy);
}

void rotateShapes(QList<PolyShape>& shapes, int angle, const QSize& frame)
{
    for (PolyShape& shape : shapes)
        shape.rotate(angle, frame);
}

size_t qHash(const PolyShape& shape, size_t seed)
{
    const QSize size = shape.size();
    const QPolygon points = shape.allPoints();
    return qHashMulti(seed, size.width(), size.height(), qHashRange(points.cbegin(), points.cend(), seed));
}

size_t qHash(const QList<PolyShape>& shapes, size_t seed)
{
    return qHashRange(shapes.cbegin(), shapes.cend(), seed);
}
