#pragma once

#include "ClipperAdapter.h"

#include <QList>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

// An outline with holes in integer coordinates, a size carried along and twice its area.
// Built only through the constructor, which drops an outline that is not positive (and
// with it the holes) and every hole that is positive or has fewer than 3 points. Holes
// are not tested against the outline. A plain value: copies are cheap.
class PolyShape
{
public:
    PolyShape() = default;
    PolyShape(const QPolygon& outline, const QList<QPolygon>& holes, const QSize& size);

    QPolygon outline() const { return m_outline; }
    QList<QPolygon> holes() const { return m_holes; }
    QSize size() const { return m_size; }
    qint64 doubleArea() const { return m_doubleArea; }
    float area() const;

    void addHole(const QPolygon& hole);
    void translate(int dx, int dy);
    // Every ring starts at its top-left point; holes sorted by that point (y, then x).
    void normalize();
    // Quarter turns of every ring inside the frame size (see rotatedPolygon); other angles empty the rings.
    void rotate(int angle, const QSize& frame = QSize(0, 0));
    // Rounded scaling by num / den of the rings and the size.
    PolyShape scaled(int num, int den) const;

    int pointCount() const;
    QPolygon allPoints() const;
    QPolygon distinctPoints() const;
    void removeDuplicatePoints();
    QString toJson() const;
    // Appends the outline and the holes in fixed point; empty rings are skipped.
    void toPaths(Clip::Paths64& outlines, Clip::Paths64& holes) const;

private:
    QPolygon m_outline;
    QList<QPolygon> m_holes;
    QSize m_size;
    qint64 m_doubleArea = 0;
};

// Shapes without an outline first, then by the first outline point, y before x.
bool polyShapeLess(const PolyShape& a, const PolyShape& b);
void normalizeShapes(QList<PolyShape>& shapes);
int shapesPointCount(const QList<PolyShape>& shapes);
QString shapesToJson(const QList<PolyShape>& shapes);
QRect shapesBoundingRect(const QList<PolyShape>& shapes);
void translateShapes(QList<PolyShape>& shapes, int dx, int dy);
void rotateShapes(QList<PolyShape>& shapes, int angle, const QSize& frame = QSize(0, 0));
size_t qHash(const PolyShape& shape, size_t seed = 0);
size_t qHash(const QList<PolyShape>& shapes, size_t seed = 0);
