#include "CoverageBleed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int16_t noSource = std::numeric_limits<int16_t>::min();
// Offsets up to this length have their distance looked up; longer ones are rare and computed.
constexpr int largestTabledOffset = 64;

bool isCovered(QRgb pixel)
{
    return pixel > 0xffffff;
}

} // namespace

CoverageBleed::CoverageBleed(QRgb* pixels, qsizetype stride, int width, int height, int maxDistance)
    : m_pixels(pixels)
    , m_stride(stride)
    , m_width(width)
    , m_height(height)
    , m_maxDistance(maxDistance)
    , m_reach(std::clamp(maxDistance, 0, std::max(width, height)))
    , m_ringRows(std::min(2 * m_reach + 1, std::max(height, 0)))
    , m_tableSide(std::min(m_reach, largestTabledOffset) + 1)
{
}

double CoverageBleed::edgeDistance(int dx, int dy)
{
    const double di = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (dx == 0 || dy == 0)
        return di - 0.5;
    return di - 0.5 * (std::abs(dx) / di + std::abs(dy) / di);
}

void CoverageBleed::apply(bool copyAlpha)
{
    if (m_reach == 0 || m_width <= 0 || m_height <= 0)
        return;
    m_ring.assign(size_t(m_ringRows) * size_t(m_width), noSource);
    m_reachableRows.assign(size_t(m_width), 0);
    m_table.resize(size_t(m_tableSide) * size_t(m_tableSide));
    for (int dx = 0; dx < m_tableSide; ++dx)
        for (int dy = 0; dy < m_tableSide; ++dy)
            m_table[size_t(dx * m_tableSide + dy)] = edgeDistance(dx, dy);

    // A row's offsets are taken before any pixel of it changes: it enters the ring m_reach rows
    // ahead of the row being coloured, in the place of the row that leaves.
    for (int y = 0; y <= m_reach && y < m_height; ++y)
        enterRow(y);
    for (int y = 0; y < m_height; ++y) {
        if (y > 0 && y + m_reach < m_height)
            enterRow(y + m_reach);
        else if (y > m_reach)
            leaveRow(y - m_reach - 1);
        bleedRow(y, copyAlpha);
    }
}

int16_t* CoverageBleed::offsetsOfRow(int y)
{
    return m_ring.data() + size_t(y % m_ringRows) * size_t(m_width);
}

void CoverageBleed::enterRow(int y)
{
    const QRgb* row = m_pixels + y * m_stride;
    int16_t* offsets = offsetsOfRow(y);
    int* reachable = m_reachableRows.data();
    const int width = m_width;
    const int reach = m_reach;
    // Sentinels beyond reach keep both passes free of a "none yet" case.
    int last = -reach - 1;
    for (int x = 0; x < width; ++x) {
        reachable[x] -= offsets[x] != noSource;
        last = isCovered(row[x]) ? x : last;
        offsets[x] = x - last <= reach ? int16_t(last - x) : noSource;
    }
    // A covered pixel has offset 0 by now: the way back reads the offsets, not the image again.
    int next = width + reach;
    for (int x = width - 1; x >= 0; --x) {
        const int16_t offset = offsets[x];
        next = offset == 0 ? x : next;
        if (next - x <= reach && (offset == noSource || next - x < -offset))
            offsets[x] = int16_t(next - x);
        reachable[x] += offsets[x] != noSource;
    }
}

void CoverageBleed::leaveRow(int y)
{
    const int16_t* offsets = offsetsOfRow(y);
    for (int x = 0; x < m_width; ++x)
        m_reachableRows[size_t(x)] -= offsets[x] != noSource;
}

double CoverageBleed::distance(int dx, int dy) const
{
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ax < m_tableSide && ay < m_tableSide)
        return m_table[size_t(ax * m_tableSide + ay)];
    return edgeDistance(ax, ay);
}

void CoverageBleed::bleedRow(int y, bool copyAlpha)
{
    QRgb* row = m_pixels + y * m_stride;
    const int16_t* own = offsetsOfRow(y);
    for (int x = 0; x < m_width; ++x) {
        // Offset 0 marks a covered pixel.
        if (m_reachableRows[size_t(x)] == 0 || own[x] == 0)
            continue;
        double best = std::numeric_limits<double>::infinity();
        int bestDx = 0;
        int bestDy = 0;
        if (own[x] != noSource) {
            best = distance(own[x], 0);
            bestDx = own[x];
        }
        // No pixel k rows away is nearer than k - 0.5, the one straight above or below.
        for (int k = 1; k <= m_reach && k - 0.5 < best; ++k) {
            for (const int dy : {-k, k}) {
                if (y + dy < 0 || y + dy >= m_height)
                    continue;
                const int16_t dx = offsetsOfRow(y + dy)[x];
                if (dx == noSource)
                    continue;
                const double d = distance(dx, dy);
                if (d < best) {
                    best = d;
                    bestDx = dx;
                    bestDy = dy;
                }
            }
        }
        if (best > double(m_maxDistance))
            continue;
        const QRgb source = m_pixels[(y + bestDy) * m_stride + x + bestDx];
        row[x] = copyAlpha ? source : source & 0xffffff;
    }
}
