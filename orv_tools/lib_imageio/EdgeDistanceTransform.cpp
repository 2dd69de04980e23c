/*
 * Turns a coverage image into an offset and a distance to the object's edge for each pixel. The
 * constructor does all the work: gradients come first because the seed distances of partly covered
 * pixels need them, then alternating sweeps hand offsets from neighbour to neighbour until a whole
 * round improves nothing. An accepted candidate updates offset and distance together, so later
 * pixels of the same sweep already build on it. The coverage is held by reference and read during
 * all of this.
 */
#include "EdgeDistanceTransform.h"

#include <cmath>
#include <utility>

namespace {

// Gain a candidate must exceed to replace a distance, so differences in the last bits do not cost
// another round.
constexpr double Epsilon = 0.001;

} // namespace

EdgeDistanceTransform::EdgeDistanceTransform(const std::vector<double>& coverage, int width, int height)
    : m_coverage(coverage), m_width(width), m_height(height),
      m_gx(coverage.size(), 0.0), m_gy(coverage.size(), 0.0),
      m_distX(coverage.size(), 0), m_distY(coverage.size(), 0), m_distance(coverage.size(), 0.0)
{
    computeGradient();
    for (size_t i = 0; i < coverage.size(); ++i) {
        const double a = coverage[i];
        // Coverage above one half can seed a negative distance: 0.75 with a zero gradient gives
        // -0.25, which tryNeighbour treats as settled.
        m_distance[i] = a <= 0.0 ? Far : a < 1.0 ? edgeDistance(m_gx[i], m_gy[i], a) : 0.0;
    }
    // Forward sweep: from above and the left, then back from the right; backward sweep:
    // from below and the right, then back from the left; until nothing improves.
    static constexpr std::pair<int, int> fromAbove[] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    static constexpr std::pair<int, int> fromBelow[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    bool changed = true;
    while (changed) {
        changed = false;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                for (const auto& [ox, oy] : fromAbove)
                    changed |= tryNeighbour(x, y, ox, oy);
            // Carries offsets leftwards within the row, which the left-to-right loop above cannot
            // do.
            for (int x = m_width - 2; x >= 0; --x)
                changed |= tryNeighbour(x, y, 1, 0);
        }
        for (int y = m_height - 1; y >= 0; --y) {
            for (int x = m_width - 1; x >= 0; --x)
                for (const auto& [ox, oy] : fromBelow)
                    changed |= tryNeighbour(x, y, ox, oy);
            for (int x = 1; x < m_width; ++x)
                changed |= tryNeighbour(x, y, -1, 0);
        }
    }
}

void EdgeDistanceTransform::computeGradient()
{
    const double s = std::sqrt(2.0);
    const int w = m_width;
    // Border pixels are left out because the 3 × 3 kernel would read outside the image; their
    // gradient stays zero.
    for (int y = 1; y < m_height - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int64_t i = int64_t(y) * w + x;
            const double a = m_coverage[size_t(i)];
            if (a <= 0.0 || a >= 1.0)
                continue;
            auto at = [&](int64_t k) { return m_coverage[size_t(k)]; };
            double gx = -at(i - w - 1) - s * at(i - 1) - at(i + w - 1) + at(i - w + 1) + s * at(i + 1) + at(i + w + 1);
            double gy = -at(i - w - 1) - s * at(i - w) - at(i - w + 1) + at(i + w - 1) + s * at(i + w) + at(i + w + 1);
            const double length = std::sqrt(gx * gx + gy * gy);
            if (length > 0.0) {
                gx /= length;
                gy /= length;
            }
            m_gx[size_t(i)] = gx;
            m_gy[size_t(i)] = gy;
        }
    }
}

// Distance from a pixel's centre to the edge through it, from its coverage and gradient.
double EdgeDistanceTransform::edgeDistance(double gx, double gy, double a) const
{
    // Also catches the zero gradient, which would otherwise divide by a zero length below.
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy)
        std::swap(gx, gy);
    // Coverage at which the edge passes through a pixel corner: gradient (0.8, 0.6) gives 0.375,
    // so coverage 0.5 takes the middle, linear case and yields 0.
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

double EdgeDistanceTransform::candidateDistance(int64_t closest, int dx, int dy) const
{
    double a = m_coverage[size_t(closest)];
    a = a > 1.0 ? 1.0 : a < 0.0 ? 0.0 : a;
    if (a == 0.0)
        return Far;
    const double di = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double df = di == 0.0 ? edgeDistance(m_gx[size_t(closest)], m_gy[size_t(closest)], a)
                                : edgeDistance(dx, dy, a);
    return di + df;
}

bool EdgeDistanceTransform::tryNeighbour(int x, int y, int ox, int oy)
{
    const int nx = x + ox;
    const int ny = y + oy;
    if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
        return false;
    const int64_t i = int64_t(y) * m_width + x;
    if (m_distance[size_t(i)] <= 0.0)
        return false;
    const int64_t c = int64_t(ny) * m_width + nx;
    const int dx = m_distX[size_t(c)] - ox;
    const int dy = m_distY[size_t(c)] - oy;
    // Steps back from the pixel to the neighbour's object pixel. A left neighbour (ox = -1) with
    // offset 0 gives dx = 1 and closest = i - 1; if that is fully covered, the candidate is 1 -
    // 0.5 = 0.5.
    const int64_t closest = i - dx - int64_t(dy) * m_width;
    const double candidate = candidateDistance(closest, dx, dy);
    if (candidate >= m_distance[size_t(i)] - Epsilon)
        return false;
    m_distX[size_t(i)] = int16_t(dx);
    m_distY[size_t(i)] = int16_t(dy);
    m_distance[size_t(i)] = candidate;
    return true;
}
