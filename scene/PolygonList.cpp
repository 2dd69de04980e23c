/*
 * Measures how far a list's UV polygons leave the 0 to 1 square and converts them to pixel
 * coordinates for a given size.
 */
#include "PolygonList.h"

#include <algorithm>
#include <cmath>
#include <limits>

PolygonList::PolygonList(SceneNode* parent)
    : SceneNode(parent)
{
}

// maxOverflow is only ever raised, so one variable can collect the maximum over several lists,
// while the return value speaks for this list alone. A point at (1.25, -0.5) overflows by 0.5, the
// larger of its two excesses.
bool PolygonList::uvOverflow(double& maxOverflow) const
{
    double overflow = 0;
    for (const QPolygonF& polygon : uvPolygons()) {
        for (const QPointF& p : polygon) {
            // Comparisons with NaN are false, so a NaN coordinate changes nothing.
            if (p.x() < 0)
                overflow = std::max(overflow, -p.x());
            if (p.y() < 0)
                overflow = std::max(overflow, -p.y());
            if (p.x() > 1)
                overflow = std::max(overflow, p.x() - 1);
            if (p.y() > 1)
                overflow = std::max(overflow, p.y() - 1);
        }
    }
    if (overflow > maxOverflow)
        maxOverflow = overflow;
    return overflow != 0;
}

QList<QPolygon> PolygonList::toPixelPolygons(const QSize& size) const
{
    const QList<QPolygonF> polygons = uvPolygons();
    const double width = size.width();
    const double height = size.height();
    // Saturates instead of converting an out-of-range double to int, which is undefined.
    auto round = [](double x) {
        // Handled first because clamping would let NaN through to the conversion.
        if (std::isnan(x))
            return 0;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        const double rounded = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
        return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    QList<QPolygon> result;
    result.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        QPolygon pixels;
        pixels.reserve(polygon.size());
        for (const QPointF& p : polygon)
            pixels.append(QPoint(round(width * p.x()), round(height * p.y())));
        result.append(pixels);
    }
    return result;
}
