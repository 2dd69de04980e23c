#include "RingPointLocator.h"

#include <algorithm>

namespace {

// Strips per edge on average that the index may hold before its strips are made taller.
constexpr qint64 maxEntriesPerEdge = 4;

} // namespace

RingPointLocator::RingPointLocator(const QPolygon& ring)
    : m_ring(ring)
{
    const qsizetype n = ring.size();
    if (n == 0)
        return;
    m_top = ring[0].y();
    m_bottom = ring[0].y();
    for (const QPoint& p : ring) {
        m_top = std::min<qint64>(m_top, p.y());
        m_bottom = std::max<qint64>(m_bottom, p.y());
    }
    const qint64 height = m_bottom - m_top + 1;
    const qint64 wantedStrips = std::max<qint64>(1, n / 2);
    m_stripHeight = std::max<qint64>(1, (height + wantedStrips - 1) / wantedStrips);
    auto stripOf = [this](qint64 y) { return (y - m_top) / m_stripHeight; };
    auto entries = [&]() {
        qint64 total = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const qint64 a = ring[i].y(), b = ring[(i + 1) % n].y();
            total += stripOf(std::max(a, b)) - stripOf(std::min(a, b)) + 1;
        }
        return total;
    };
    // Rings that run up and down many times would otherwise fill every strip.
    while (entries() > maxEntriesPerEdge * n)
        m_stripHeight *= 2;

    const qint64 strips = stripOf(m_bottom) + 1;
    std::vector<int> counts(size_t(strips) + 1, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 a = ring[i].y(), b = ring[(i + 1) % n].y();
        for (qint64 s = stripOf(std::min(a, b)); s <= stripOf(std::max(a, b)); ++s)
            ++counts[size_t(s) + 1];
    }
    for (size_t s = 1; s < counts.size(); ++s)
        counts[s] += counts[s - 1];
    m_stripStarts = counts;
    m_edges.resize(size_t(counts.back()));
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 a = ring[i].y(), b = ring[(i + 1) % n].y();
        for (qint64 s = stripOf(std::min(a, b)); s <= stripOf(std::max(a, b)); ++s)
            m_edges[size_t(counts[size_t(s)]++)] = int(i);
    }
}

std::pair<const int*, const int*> RingPointLocator::edgesNear(int y) const
{
    if (y < m_top || y > m_bottom)
        return {nullptr, nullptr};
    const size_t strip = size_t((y - m_top) / m_stripHeight);
    const int* base = m_edges.data();
    return {base + m_stripStarts[strip], base + m_stripStarts[strip + 1]};
}

// The per-edge rules below are those of the tests named in the header, which visit every
// edge; an edge whose y range misses the point's y changes nothing in either.
Clip::PointInPolygonResult RingPointLocator::locate(const QPoint& point) const
{
    const qsizetype n = m_ring.size();
    if (n < 3)
        return Clip::PointInPolygonResult::IsOutside;
    const qint64 px = point.x(), py = point.y();
    bool inside = false;
    const auto [first, last] = edgesNear(point.y());
    for (const int* edge = first; edge != last; ++edge) {
        const QPoint& from = m_ring[*edge];
        const QPoint& to = m_ring[(*edge + 1) % n];
        const qint64 fx = from.x(), fy = from.y(), tx = to.x(), ty = to.y();
        if (ty == py && (tx == px || (fy == py && ((tx > px) == (fx < px)))))
            return Clip::PointInPolygonResult::IsOn;
        if ((fy < py) == (ty < py))
            continue;
        if (fx >= px && tx > px) {
            inside = !inside;
            continue;
        }
        if (fx < px && tx <= px)
            continue;
        const double d = double(fx - px) * double(ty - py) - double(tx - px) * double(fy - py);
        if (d == 0)
            return Clip::PointInPolygonResult::IsOn;
        if ((d > 0) == (ty > fy))
            inside = !inside;
    }
    return inside ? Clip::PointInPolygonResult::IsInside : Clip::PointInPolygonResult::IsOutside;
}

bool RingPointLocator::containsOddEven(const QPoint& point) const
{
    const qsizetype n = m_ring.size();
    if (n == 0)
        return false;
    const double y = point.y();
    bool inside = false;
    const auto [first, last] = edgesNear(point.y());
    for (const int* edge = first; edge != last; ++edge) {
        double x1 = m_ring[*edge].x(), y1 = m_ring[*edge].y();
        double x2 = m_ring[(*edge + 1) % n].x(), y2 = m_ring[(*edge + 1) % n].y();
        if (y1 == y2)
            continue;
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (y >= y1 && y < y2) {
            const double x = x1 + ((x2 - x1) / (y2 - y1)) * (y - y1);
            if (x <= point.x())
                inside = !inside;
        }
    }
    return inside;
}
