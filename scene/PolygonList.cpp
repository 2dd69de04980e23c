#include "PolygonList.h"

#include <cmath>

PolygonList::PolygonList(SceneNode* parent)
    : SceneNode(parent)
{
}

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
    auto round = [](double x) { return int(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5)); };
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
