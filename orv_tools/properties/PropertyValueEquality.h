#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector3D>

#include <cmath>

// The one equality rule per value type, shared by the no-change tests of the setters, valueEquals
// and the merge test of undo commands. Types without an overload here use operator==.

// Qt's fuzzy rule of QPointF and QSizeF; a NaN never compares equal.
inline bool fuzzyCoordinateEquals(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

template <typename T>
bool propertyValuesEqual(const T& a, const T& b)
{
    return a == b;
}

inline bool propertyValuesEqual(const QPointF& a, const QPointF& b)
{
    return fuzzyCoordinateEquals(a.x(), b.x()) && fuzzyCoordinateEquals(a.y(), b.y());
}

inline bool propertyValuesEqual(const QSizeF& a, const QSizeF& b)
{
    return fuzzyCoordinateEquals(a.width(), b.width()) && fuzzyCoordinateEquals(a.height(), b.height());
}

inline bool propertyValuesEqual(const QRectF& a, const QRectF& b)
{
    return propertyValuesEqual(a.topLeft(), b.topLeft()) && propertyValuesEqual(a.size(), b.size());
}

// Exact, single precision: the last bit of a coordinate counts.
inline bool propertyValuesEqual(const QVector3D& a, const QVector3D& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
