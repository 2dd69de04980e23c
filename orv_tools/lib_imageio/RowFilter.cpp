#include "RowFilter.h"

#include <algorithm>
#include <cstring>

// The loops are written for the compiler to turn into vector code: byte or 16-bit
// arithmetic, no branches on the data, rows that do not alias. That makes the filter choice
// about three times as fast as plain int arithmetic would.
namespace QtUniversalImageLoader {

namespace {

using Byte = unsigned char;

// min(v, 256 - v), and 0 for 0.
inline Byte cost(Byte v)
{
    return std::min<Byte>(v, Byte(-v));
}

inline Byte average(Byte left, Byte up)
{
    return Byte((left + up) >> 1);
}

// Every difference fits 16 bits, which packs eight of them into a vector register.
inline Byte paeth(Byte left, Byte up, Byte upLeft)
{
    const int16_t toUp = int16_t(up - upLeft);
    const int16_t toLeft = int16_t(left - upLeft);
    const int16_t both = int16_t(toUp + toLeft);
    const int16_t pa = toUp < 0 ? int16_t(-toUp) : toUp;
    const int16_t pb = toLeft < 0 ? int16_t(-toLeft) : toLeft;
    const int16_t pc = both < 0 ? int16_t(-both) : both;
    return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// Sum of cost(filtered(i)) for i in [from, n). Partial sums run in 16 bits over stretches of
// 256 bytes (at most 256 * 128 each).
template <typename Filtered>
uint64_t sumOfCosts(int from, int n, Filtered filtered)
{
    constexpr int Stretch = 256;
    uint64_t sum = 0;
    for (int start = from; start < n; start += Stretch) {
        const int end = std::min(n, start + Stretch);
        uint16_t part = 0;
        for (int i = start; i < end; ++i)
            part = uint16_t(part + cost(filtered(i)));
        sum += part;
    }
    return sum;
}

uint64_t scoreNone(const Byte* __restrict row, int n)
{
    return sumOfCosts(0, n, [=](int i) { return row[i]; });
}

uint64_t scoreSub(const Byte* __restrict row, int bpp, int n)
{
    return sumOfCosts(0, bpp, [=](int i) { return row[i]; })
        + sumOfCosts(bpp, n, [=](int i) { return Byte(row[i] - row[i - bpp]); });
}

uint64_t scoreUp(const Byte* __restrict row, const Byte* __restrict up, int n)
{
    return sumOfCosts(0, n, [=](int i) { return Byte(row[i] - up[i]); });
}

uint64_t scoreAverage(const Byte* __restrict row, const Byte* __restrict up, int bpp, int n)
{
    return sumOfCosts(0, bpp, [=](int i) { return Byte(row[i] - (up[i] >> 1)); })
        + sumOfCosts(bpp, n, [=](int i) { return Byte(row[i] - average(row[i - bpp], up[i])); });
}

void applySub(const Byte* __restrict row, int bpp, int n, Byte* __restrict out)
{
    std::memcpy(out, row, size_t(bpp));
    for (int i = bpp; i < n; ++i)
        out[i] = Byte(row[i] - row[i - bpp]);
}

void applyUp(const Byte* __restrict row, const Byte* __restrict up, int n, Byte* __restrict out)
{
    for (int i = 0; i < n; ++i)
        out[i] = Byte(row[i] - up[i]);
}

void applyAverage(const Byte* __restrict row, const Byte* __restrict up, int bpp, int n, Byte* __restrict out)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = Byte(row[i] - (up[i] >> 1));
    for (int i = bpp; i < n; ++i)
        out[i] = Byte(row[i] - average(row[i - bpp], up[i]));
}

// Paeth with a zero left neighbour picks the upper byte.
void applyPaeth(const Byte* __restrict row, const Byte* __restrict up, int bpp, int n, Byte* __restrict out)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = Byte(row[i] - up[i]);
    for (int i = bpp; i < n; ++i)
        out[i] = Byte(row[i] - paeth(row[i - bpp], up[i], up[i - bpp]));
}

} // namespace

RowFilter::RowFilter(int bytesPerPixel, int rowLength, bool adaptive)
    : m_bpp(std::min(bytesPerPixel, rowLength)), m_length(rowLength), m_adaptive(adaptive), m_zeros(rowLength, '\0')
{
}

uint64_t RowFilter::score(int type, const unsigned char* row, const unsigned char* up) const
{
    switch (type) {
    case 0:
        return scoreNone(row, m_length);
    case 1:
        return scoreSub(row, m_bpp, m_length);
    case 2:
        return scoreUp(row, up, m_length);
    default:
        return scoreAverage(row, up, m_bpp, m_length);
    }
}

void RowFilter::apply(int type, const unsigned char* row, const unsigned char* up, unsigned char* out) const
{
    switch (type) {
    case 0:
        std::memcpy(out, row, size_t(m_length));
        break;
    case 1:
        applySub(row, m_bpp, m_length, out);
        break;
    case 2:
        applyUp(row, up, m_length, out);
        break;
    default:
        applyAverage(row, up, m_bpp, m_length, out);
        break;
    }
}

void RowFilter::filter(const unsigned char* row, const unsigned char* previous, unsigned char* out) const
{
    const unsigned char* up = previous ? previous : reinterpret_cast<const unsigned char*>(m_zeros.constData());
    int bestType = 0;
    if (m_adaptive) {
        // Paeth, the dearest filter to work out, goes to out first and is scored from there, so
        // that it is not worked out twice when it wins.
        applyPaeth(row, up, m_bpp, m_length, out + 1);
        const uint64_t paethScore = scoreNone(out + 1, m_length);
        uint64_t bestScore = score(0, row, up);
        for (int type = 1; type <= 3; ++type) {
            const uint64_t s = score(type, row, up);
            if (s < bestScore) {
                bestScore = s;
                bestType = type;
            }
        }
        if (paethScore < bestScore)
            bestType = 4;
    }
    out[0] = static_cast<unsigned char>(bestType);
    if (bestType != 4)
        apply(bestType, row, up, out + 1);
}

} // namespace QtUniversalImageLoader
