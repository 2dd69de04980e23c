#include "TexelGrid.h"

#include <algorithm>

namespace {

// Coordinates in texels times the grid size: a grid coordinate times the texture side.
// Products of two of them need 128 bits.
using Wide = __int128;

Wide floorDiv(Wide numerator, Wide denominator)
{
    const Wide quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

Wide ceilDiv(Wide numerator, Wide denominator)
{
    return -floorDiv(-numerator, denominator);
}

class TexelMarker
{
public:
    TexelMarker(QImage& mask, QPoint origin) : m_mask(mask), m_origin(origin) {}

    void mark(Wide column, Wide row)
    {
        const Wide x = column - m_origin.x();
        const Wide y = row - m_origin.y();
        if (x < 0 || y < 0 || x >= m_mask.width() || y >= m_mask.height())
            return;
        uchar& alpha = m_mask.scanLine(int(y))[int(x)];
        alpha = std::max<uchar>(alpha, 1);
    }
    // The texels of one row whose inside the open x range (left, right) / denominator meets.
    void markColumns(Wide row, Wide left, Wide right, Wide denominator)
    {
        const Wide first = std::max<Wide>(floorDiv(left, denominator), m_origin.x());
        const Wide last = std::min<Wide>(ceilDiv(right, denominator) - 1, Wide(m_origin.x()) + m_mask.width() - 1);
        for (Wide column = first; column <= last; ++column)
            mark(column, row);
    }
    // The rows whose inside the open y range (top, bottom) / unit meets, within the mask.
    std::pair<Wide, Wide> rows(Wide top, Wide bottom, Wide unit) const
    {
        return {std::max<Wide>(floorDiv(top, unit), m_origin.y()),
                std::min<Wide>(ceilDiv(bottom, unit) - 1, Wide(m_origin.y()) + m_mask.height() - 1)};
    }

private:
    QImage& m_mask;
    QPoint m_origin;
};

// The edge from (x0, y0) to (x1, y1), in texels times unit.
void markEdge(TexelMarker& marker, Wide x0, Wide y0, Wide x1, Wide y1, Wide unit)
{
    if (y0 == y1) {
        // Along a texel border it touches no texel's inside; a point touches none either.
        if (y0 % unit == 0 || x0 == x1)
            return;
        marker.markColumns(floorDiv(y0, unit), std::min(x0, x1), std::max(x0, x1), unit);
        return;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const auto [first, last] = marker.rows(y0, y1, unit);
    if (x0 == x1) {
        if (x0 % unit == 0)
            return;
        for (Wide row = first; row <= last; ++row)
            marker.mark(floorDiv(x0, unit), row);
        return;
    }
    // Within each row the edge's open piece spans an open x range; x(y) = (x0 dy + (y - y0) dx) / dy.
    const Wide dx = x1 - x0;
    const Wide dy = y1 - y0;
    for (Wide row = first; row <= last; ++row) {
        const Wide top = std::max(y0, row * unit);
        const Wide bottom = std::min(y1, (row + 1) * unit);
        const Wide xTop = x0 * dy + (top - y0) * dx;
        const Wide xBottom = x0 * dy + (bottom - y0) * dx;
        marker.markColumns(row, std::min(xTop, xBottom), std::max(xTop, xBottom), dy * unit);
    }
}

} // namespace

TexelGrid::TexelGrid(QSize textureSize, int gridSize) : m_textureSize(textureSize), m_gridSize(gridSize) {}

qint64 TexelGrid::snapped(int gridCoordinate, int side) const
{
    const qint64 scaled = qint64(gridCoordinate) * side;
    const qint64 border = qint64(floorDiv(scaled + m_gridSize / 2, m_gridSize)) * m_gridSize;
    return std::abs(scaled - border) <= side ? border : scaled;
}

QPointF TexelGrid::toTexels(QPoint gridPoint) const
{
    // A grid size that is a power of two keeps the quotient exact.
    return QPointF(double(snapped(gridPoint.x(), m_textureSize.width())) / double(m_gridSize),
                   double(snapped(gridPoint.y(), m_textureSize.height())) / double(m_gridSize));
}

QRect TexelGrid::touchedWithMarginBefore(const QPolygon& gridRing) const
{
    const QRect bounds = gridRing.boundingRect();
    const int left = int(floorDiv(snapped(bounds.left(), m_textureSize.width()), m_gridSize));
    const int top = int(floorDiv(snapped(bounds.top(), m_textureSize.height()), m_gridSize));
    const int right = int(ceilDiv(snapped(bounds.right(), m_textureSize.width()), m_gridSize));
    const int bottom = int(ceilDiv(snapped(bounds.bottom(), m_textureSize.height()), m_gridSize));
    return QRect(QPoint(left - 1, top - 1), QPoint(right, bottom));
}

void TexelGrid::markTouchedByEdges(QImage& mask, const QPolygon& gridRing, QPoint origin) const
{
    if (mask.isNull() || gridRing.isEmpty())
        return;
    TexelMarker marker(mask, origin);
    for (qsizetype i = 0; i < gridRing.size(); ++i) {
        const QPoint& a = gridRing[i];
        const QPoint& b = gridRing[(i + 1) % gridRing.size()];
        markEdge(marker, snapped(a.x(), m_textureSize.width()), snapped(a.y(), m_textureSize.height()),
                 snapped(b.x(), m_textureSize.width()), snapped(b.y(), m_textureSize.height()), m_gridSize);
    }
}
