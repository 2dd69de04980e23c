#pragma once

// Exact integer predicates and helpers over Qt's integer geometry.
//
// Coordinates are image coordinates (x right, y down). A QPolygon is a closed ring:
// the last point connects back to the first, which is not repeated. The signed double
// area is the sum of x(i)*y(i+1) - x(i+1)*y(i) over the closed ring; a ring is positive
// when that sum is greater than 0 (clockwise on screen). Outlines are positive, holes
// are not. Differences and products are widened (64 or 128 bits) wherever 32 bits
// could overflow, so every predicate is exact for any int coordinates.

#include <QLine>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <vector>

// The order of points wherever they are sorted or used as sorted keys: x, then y.
bool qPointLess(const QPoint& a, const QPoint& b);

qint64 polygonDoubleArea(const QPolygon& polygon);
double polygonArea(const QPolygon& polygon);
bool hasPositiveOrientation(const QPolygon& polygon);
// A zero-area ring counts as not positive: orientedPositive reverses it, orientedNegative keeps it.
QPolygon orientedPositive(const QPolygon& polygon);
QPolygon orientedNegative(const QPolygon& polygon);
QPolygon reversedPolygon(const QPolygon& polygon);

// The same ring starting at its point with the smallest y, then smallest x (first occurrence).
QPolygon rotatedToTopLeft(const QPolygon& polygon);
// Quarter turn inside a frame of the unrotated size (w, h): 90 maps (x, y) to (h - y, x),
// 180 to (w - x, h - y), 270 to (y, w - x). The angle is reduced by (angle + 360) % 360
// with truncating division; anything but 0, 90, 180, 270 gives an empty polygon.
QPolygon rotatedPolygon(const QPolygon& polygon, int angle, const QSize& frame);
// Every point becomes ((sx*x + d/2) / d, (sy*y + d/2) / d), truncating toward zero.
QPolygon scaledPolygon(const QPolygon& polygon, int scaleX, int scaleY, int divisor);
// format is "svg", "c++" or "json" (case-sensitive); anything else gives an empty string.
QString polygonDebugText(const QPolygon& polygon, const QString& format);

qint64 pointDot(const QPoint& a, const QPoint& b);
qint64 squaredLength(const QPoint& v);
double squaredLength(const QPointF& v);
// Parallel and pointing the same way.
bool sameDirection(const QPoint& a, const QPoint& b);

// Left and right as seen on screen, relative to the directed line.
bool isLeftOrOnLine(const QLine& line, const QPoint& p);
bool isRightOrOnLine(const QLine& line, const QPoint& p);
// A degenerate segment contains only its end.
bool isPointOnSegment(const QLine& segment, const QPoint& p);
// Inclusive: the closed segments meet (touching ends, T-junctions, collinear overlap).
// Exclusive: they cross at one point inside both.
bool segmentsIntersect(const QLine& s1, const QLine& s2, bool inclusive);
// Tests every edge of the closed ring inclusively; without includeAdjacent, edges sharing
// an end with the segment are skipped.
bool segmentHitsPolygon(const QLine& segment, const QPolygon& polygon, bool includeAdjacent);
// A quadrilateral self-intersects only when opposite edges cross properly; a larger
// polygon also when an edge touches a non-adjacent one.
bool polygonSelfIntersects(const QPolygon& polygon);
// The two segments lie on one line and overlap (an end strictly inside the other, strict
// containment, or the same ends). span receives the hull of all four ends, not the common part.
bool collinearOverlap(const QLine& s1, const QLine& s2, QLine* span = nullptr);
// The span of every pair of edges that run back over each other (spikes), by edge pair order.
QList<QLine> overlappingCollinearEdges(const QPolygon& polygon);
// Drops vertices where the ring goes straight on in the same direction; keeps turns,
// reversals and repeated points. Starts with the last point. Empty when fewer than 3 remain.
QPolygon removeCollinearVertices(const QPolygon& polygon);

// Positive quadrilateral around a segment reaching halfWidth beyond its ends along its main axis.
QPolygon segmentBand(const QLine& segment, int halfWidth);
// Positive square of side 2 * halfWidth centred on the point.
QPolygon squareAroundPoint(const QPoint& centre, int halfWidth);

QPolygon polygonFromPoints(const std::vector<QPoint>& points);
// Splits along the diagonal between points i and j; the polygon alone when a piece would be degenerate.
QList<QPolygon> splitPolygonAt(const QPolygon& polygon, int i, int j);
// Splits at the first diagonal that meets no other edge and gives two positive pieces.
QList<QPolygon> splitAtFreeDiagonal(const QPolygon& polygon);
