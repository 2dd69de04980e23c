#include "PvrtcDecoder.h"

#include "Error.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace QtUniversalImageLoader {

namespace {

using Colour = std::array<int, 4>;  // 5-bit r, g, b and 4-bit a

bool powerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Index of a block in Morton order: y bits below x bits, up to the smaller side.
qint64 morton(int x, int y, int across, int down)
{
    const int smaller = std::min(across, down);
    qint64 index = 0;
    int shift = 0;
    for (int bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (y & bit)
            index |= qint64(1) << (2 * shift);
        if (x & bit)
            index |= qint64(1) << (2 * shift + 1);
    }
    const qint64 rest = (across > down ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

Colour colourA(quint32 word)
{
    if (word & 0x8000)
        return {int((word >> 10) & 31), int((word >> 5) & 31), int((word & 0x1E) | ((word & 0x1E) >> 4)), 15};
    const int r = (word >> 8) & 15, g = (word >> 4) & 15, b = (word >> 1) & 7;
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((word >> 12) & 7) << 1};
}

Colour colourB(quint32 word)
{
    if (word & 0x80000000u)
        return {int((word >> 26) & 31), int((word >> 21) & 31), int((word >> 16) & 31), 15};
    const int r = (word >> 24) & 15, g = (word >> 20) & 15, b = (word >> 16) & 15;
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((word >> 28) & 7) << 1};
}

} // namespace

QImage PvrtcDecoder::decode4bpp(const QByteArray& blocks, int width, int height)
{
    if (!powerOfTwo(width) || !powerOfTwo(height))
        throw Error(QStringLiteral("PVRTC1 textures need power-of-two sizes"));
    const int across = std::max(width, 8) / 4, down = std::max(height, 8) / 4;
    if (blocks.size() != qint64(across) * down * 8)
        throw Error(QStringLiteral("PVRTC1 data does not match the image size"));
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory."));
    const auto block = [&](int x, int y, int word) {
        x = (x + across) % across;
        y = (y + down) % down;
        return qFromLittleEndian<quint32>(blocks.constData() + morton(x, y, across, down) * 8 + word * 4);
    };
    for (int ty = 0; ty < height; ++ty) {
        uchar* row = image.scanLine(ty);
        for (int tx = 0; tx < width; ++tx) {
            // The four blocks whose centres surround the texel, and its place between them.
            const int left = (tx - 2) >> 2, top = (ty - 2) >> 2;
            const int u = (tx - 2) & 3, v = (ty - 2) & 3;
            const quint32 p = block(left, top, 1), q = block(left + 1, top, 1);
            const quint32 r = block(left, top + 1, 1), s = block(left + 1, top + 1, 1);
            int colour[2][4];
            for (int which = 0; which < 2; ++which) {
                const auto get = which ? colourB : colourA;
                const Colour cp = get(p), cq = get(q), cr = get(r), cs = get(s);
                for (int c = 0; c < 4; ++c) {
                    const int value = cp[c] * (4 - u) * (4 - v) + cq[c] * u * (4 - v) + cr[c] * (4 - u) * v +
                                      cs[c] * u * v;  // 16 times the channel
                    colour[which][c] = c < 3 ? (value >> 1) + (value >> 6) : (value >> 4) + value;
                }
            }
            const quint32 own = block(tx >> 2, ty >> 2, 1), modulation = block(tx >> 2, ty >> 2, 0);
            const int bits = int((modulation >> (2 * ((ty & 3) * 4 + (tx & 3)))) & 3);
            const bool punchThrough = own & 1;
            static constexpr int standard[4] = {0, 3, 5, 8}, punch[4] = {0, 4, 4, 8};
            const int weight = punchThrough ? punch[bits] : standard[bits];
            uchar* px = row + tx * 4;
            for (int c = 0; c < 4; ++c)
                px[c] = uchar(std::clamp((colour[0][c] * (8 - weight) + colour[1][c] * weight) / 8, 0, 255));
            if (punchThrough && bits == 2)
                px[3] = 0;
        }
    }
    return image;
}

} // namespace QtUniversalImageLoader
