#include "RowFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace QtUniversalImageLoader {

namespace {

unsigned char paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc)
        return static_cast<unsigned char>(left);
    if (pb <= pc)
        return static_cast<unsigned char>(up);
    return static_cast<unsigned char>(upLeft);
}

long score(const unsigned char* bytes, int length)
{
    long sum = 0;
    for (int i = 0; i < length; ++i)
        sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
    return sum;
}

} // namespace

RowFilter::RowFilter(int bytesPerPixel, int rowLength, bool adaptive)
    : m_bpp(bytesPerPixel), m_length(rowLength), m_adaptive(adaptive),
      m_scratch(rowLength, Qt::Uninitialized), m_zeros(rowLength, '\0')
{
}

void RowFilter::apply(int type, const unsigned char* row, const unsigned char* up, unsigned char* out) const
{
    const int n = m_length;
    const int bpp = std::min(m_bpp, n);
    switch (type) {
    case 0:
        std::memcpy(out, row, size_t(n));
        break;
    case 1:
        std::memcpy(out, row, size_t(bpp));
        for (int i = bpp; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
        break;
    case 2:
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - up[i]);
        break;
    case 3:
        for (int i = 0; i < bpp; ++i)
            out[i] = static_cast<unsigned char>(row[i] - (up[i] >> 1));
        for (int i = bpp; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - ((row[i - bpp] + up[i]) >> 1));
        break;
    default:
        // Paeth with a zero left neighbour picks the upper byte.
        for (int i = 0; i < bpp; ++i)
            out[i] = static_cast<unsigned char>(row[i] - up[i]);
        for (int i = bpp; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - paeth(row[i - bpp], up[i], up[i - bpp]));
        break;
    }
}

void RowFilter::filter(const unsigned char* row, const unsigned char* previous, unsigned char* out)
{
    const unsigned char* up = previous ? previous : reinterpret_cast<const unsigned char*>(m_zeros.constData());
    if (!m_adaptive) {
        out[0] = 0;
        apply(0, row, up, out + 1);
        return;
    }
    auto* scratch = reinterpret_cast<unsigned char*>(m_scratch.data());
    int bestType = 0;
    long bestScore = -1;
    for (int type = 0; type <= 4; ++type) {
        apply(type, row, up, scratch);
        const long s = score(scratch, m_length);
        if (bestScore < 0 || s < bestScore) {
            bestScore = s;
            bestType = type;
            std::memcpy(out + 1, scratch, size_t(m_length));
        }
    }
    out[0] = static_cast<unsigned char>(bestType);
}

} // namespace QtUniversalImageLoader
