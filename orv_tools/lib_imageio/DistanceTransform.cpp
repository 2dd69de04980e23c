#include "DistanceTransform.h"

#include "OutOfMemoryError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr double sqrt2 = 1.4142136;
// A distance must improve by more than this to count as a change.
constexpr double improvementEpsilon = 0.001;

// The propagation state of one transform: every candidate test goes through here so that the
// update rule and the change flag live in one place.
//
// Distances only ever shrink, so a candidate offering what it offered before is refused again:
// if the pixel took that offer then, it now holds it or better. Each neighbour pair of the 2-D
// passes was last tried in one of the two sweeps before the current one, and no later than the
// neighbour's last change within that sweep; a neighbour that changed neither in the previous
// sweep nor so far in this one is therefore skipped from the third sweep on.
class Propagation
{
public:
    Propagation(const double* img, const double* gx, const double* gy, int w, int count,
                int16_t* distx, int16_t* disty, double* dist)
        : img(img), gx(gx), gy(gy), w(w), distx(distx), disty(disty), dist(dist)
    {
        try {
            changedInSweep.assign(size_t(count), 0);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryError();
        }
    }

    // Candidate c offers pixel i its object pixel; the new offset is c's offset plus (dx, dy).
    void tryCandidate(int i, int c, int dx, int dy)
    {
        if (sweep >= 2 && changedInSweep[size_t(c)] == 0)
            return;
        const int cx = distx[c];
        const int cy = disty[c];
        const int nx = cx + dx;
        const int ny = cy + dy;
        // The same object pixel at the same offset would offer exactly the distance i has: on
        // settled regions this spares nearly every evaluation.
        if (nx == distx[i] && ny == disty[i])
            return;
        if (!fitsOffset(nx) || !fitsOffset(ny))
            return;
        const double newDist = candidateDistance(img, gx, gy, w, c, cx, cy, nx, ny);
        if (newDist < dist[i] - improvementEpsilon) {
            distx[i] = static_cast<int16_t>(nx);
            disty[i] = static_cast<int16_t>(ny);
            dist[i] = newDist;
            changed = true;
            changedInSweep[size_t(i)] |= sweepBit();
        }
    }

    // Called after each whole forward or backward pass over the image.
    void endSweep()
    {
        ++sweep;
        const auto keep = uint8_t(~sweepBit());
        for (uint8_t& flags : changedInSweep)
            flags &= keep;
    }

    bool needsWork(int i) const { return dist[i] > 0; }
    bool takeChanged() { return std::exchange(changed, false); }

private:
    // A wrapped offset would point outside the image.
    static bool fitsOffset(int offset)
    {
        return offset >= std::numeric_limits<int16_t>::min()
               && offset <= std::numeric_limits<int16_t>::max();
    }

    // One bit for the current sweep and one for the previous, alternating.
    uint8_t sweepBit() const { return uint8_t(1u << (sweep & 1)); }

    const double* img;
    const double* gx;
    const double* gy;
    int w;
    int16_t* distx;
    int16_t* disty;
    double* dist;
    bool changed = false;
    int sweep = 0;
    std::vector<uint8_t> changedInSweep;
};

// One column (stride w) or one row (stride 1): exact along the line, repeated until stable.
void propagateLine(Propagation& p, int count, int stride, bool vertical)
{
    const int ox = vertical ? 0 : 1;
    const int oy = vertical ? 1 : 0;
    do {
        for (int k = 1; k < count; ++k) {
            const int i = k * stride;
            if (p.needsWork(i))
                p.tryCandidate(i, i - stride, ox, oy);
        }
        for (int k = count - 2; k >= 0; --k) {
            const int i = k * stride;
            if (p.needsWork(i))
                p.tryCandidate(i, i + stride, -ox, -oy);
        }
    } while (p.takeChanged());
}

void forwardPass(Propagation& p, int w, int h)
{
    for (int y = 1; y < h; ++y) {
        int i = y * w;
        if (p.needsWork(i)) {
            p.tryCandidate(i, i - w, 0, 1);
            p.tryCandidate(i, i - w + 1, -1, 1);
        }
        for (int x = 1; x < w - 1; ++x) {
            i = y * w + x;
            if (p.needsWork(i)) {
                p.tryCandidate(i, i - 1, 1, 0);
                p.tryCandidate(i, i - w - 1, 1, 1);
                p.tryCandidate(i, i - w, 0, 1);
                p.tryCandidate(i, i - w + 1, -1, 1);
            }
        }
        i = y * w + w - 1;
        if (p.needsWork(i)) {
            p.tryCandidate(i, i - 1, 1, 0);
            p.tryCandidate(i, i - w - 1, 1, 1);
            p.tryCandidate(i, i - w, 0, 1);
        }
        for (int x = w - 2; x >= 0; --x) {
            i = y * w + x;
            if (p.needsWork(i))
                p.tryCandidate(i, i + 1, -1, 0);
        }
    }
}

void backwardPass(Propagation& p, int w, int h)
{
    for (int y = h - 2; y >= 0; --y) {
        int i = y * w + w - 1;
        if (p.needsWork(i)) {
            p.tryCandidate(i, i + w, 0, -1);
            p.tryCandidate(i, i + w - 1, 1, -1);
        }
        for (int x = w - 2; x >= 1; --x) {
            i = y * w + x;
            if (p.needsWork(i)) {
                p.tryCandidate(i, i + 1, -1, 0);
                p.tryCandidate(i, i + w + 1, -1, -1);
                p.tryCandidate(i, i + w, 0, -1);
                p.tryCandidate(i, i + w - 1, 1, -1);
            }
        }
        i = y * w;
        if (p.needsWork(i)) {
            p.tryCandidate(i, i + 1, -1, 0);
            p.tryCandidate(i, i + w + 1, -1, -1);
            p.tryCandidate(i, i + w, 0, -1);
        }
        for (int x = 1; x < w; ++x) {
            i = y * w + x;
            if (p.needsWork(i))
                p.tryCandidate(i, i - 1, 1, 0);
        }
    }
}

// edgeDistance(xi, yi, 1.0) for an offset of length di > 0, without its second square root: the
// hot case of a transform of a plain coverage mask. Same operations, so the same bits.
double fullPixelEdgeDistance(int xi, int yi, double di)
{
    if (xi == 0 || yi == 0)
        return 0.5 - 1.0;
    return -0.5 * (std::abs(xi) / di + std::abs(yi) / di);
}

} // namespace

void computeGradient(const double* img, int w, int h, double* gx, double* gy)
{
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int k = y * w + x;
            const double a = img[k];
            if (!(a > 0.0 && a < 1.0))
                continue;
            double dx = -img[k - w - 1] - sqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1]
                        + sqrt2 * img[k + 1] + img[k + w + 1];
            double dy = -img[k - w - 1] - sqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1]
                        + sqrt2 * img[k + w] + img[k + w + 1];
            const double length2 = dx * dx + dy * dy;
            if (length2 > 0.0) {
                const double length = std::sqrt(length2);
                dx /= length;
                dy /= length;
            }
            gx[k] = dx;
            gy[k] = dy;
        }
    }
}

double edgeDistance(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0) {
        gx /= length;
        gy /= length;
    }
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy)
        std::swap(gx, gy);
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

double candidateDistance(const double* img, const double* gx, const double* gy, int w, int c,
                         int xc, int yc, int xi, int yi)
{
    const int closest = c - xc - yc * w;
    const double a = std::clamp(img[closest], 0.0, 1.0);
    if (a == 0.0)
        return noDistance;
    const double di = std::sqrt(double(xi) * xi + double(yi) * yi);
    if (a == 1.0 && di != 0.0)
        return di + fullPixelEdgeDistance(xi, yi, di);
    const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a)
                                : edgeDistance(xi, yi, a);
    return di + df;
}

void edtaa3(const double* img, const double* gx, const double* gy, int w, int h,
            int16_t* distx, int16_t* disty, double* dist)
{
    const int count = w * h;
    for (int i = 0; i < count; ++i) {
        distx[i] = 0;
        disty[i] = 0;
        if (img[i] <= 0.0)
            dist[i] = noDistance;
        else if (img[i] < 1.0)
            dist[i] = edgeDistance(gx[i], gy[i], img[i]);
        else
            dist[i] = 0.0;
    }
    if (w <= 1 && h <= 1)
        return;

    Propagation propagation(img, gx, gy, w, count, distx, disty, dist);
    if (w == 1) {
        propagateLine(propagation, h, 1, true);
        return;
    }
    if (h == 1) {
        propagateLine(propagation, w, 1, false);
        return;
    }
    do {
        forwardPass(propagation, w, h);
        propagation.endSweep();
        backwardPass(propagation, w, h);
        propagation.endSweep();
    } while (propagation.takeChanged());
}
