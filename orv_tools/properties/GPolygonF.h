#pragma once

#include "PropertyValueEquality.h"

#include <QPolygonF>

// An open polygon (no closing point stored). Every operation returns a new polygon.
class GPolygonF : public QPolygonF
{
public:
    GPolygonF() = default;
    GPolygonF(const QPolygonF& polygon) : QPolygonF(polygon) {}
    // Top-left, top-right, bottom-right, bottom-left.
    explicit GPolygonF(const QRectF& rect);

    // Half the shoelace sum over the closed outline, accumulated in float.
    float signedArea() const;
    bool hasPositiveArea() const { return signedArea() > 0; }
    GPolygonF reversed() const;
    GPolygonF withPositiveArea() const;
    GPolygonF withNegativeArea() const;
    GPolygonF mirroredHorizontally() const;
    GPolygonF mirroredVertically() const;
    // Turned about the bounding rectangle's centre, in the angle convention of QLineF.
    GPolygonF rotated(float degrees) const;
    GPolygonF closed() const;

    // Same number of points, each equal by the fuzzy rule of points.
    friend bool operator==(const GPolygonF& a, const GPolygonF& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!propertyValuesEqual(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    friend bool operator!=(const GPolygonF& a, const GPolygonF& b) { return !(a == b); }
};
