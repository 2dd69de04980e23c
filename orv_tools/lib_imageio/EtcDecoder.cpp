/*
 * Unpacks 4 × 4 texel blocks of the ETC family into an RGBA image. The decode method checks format
 * and data size, walks the blocks row by row and copies the texels that fall inside the image.
 * Each 8-byte half is read as one big-endian word; for colour, the mode is derived from that word
 * and decodeMode passes it to the matching routine, which fills 16 texels. Texels run down the
 * columns, so index i lies at x = i / 4, y = i % 4. Nothing is carried over from one block to the
 * next.
 */
#include "EtcDecoder.h"

#include "Error.h"
#include "EtcTables.h"

namespace QtUniversalImageLoader {

using namespace EtcTables;

namespace {

// The first byte lands in bits 63 to 56, so the bit positions used below count down from the start
// of the block.
quint64 bigEndian64(const uchar* p)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Here high is the position of the field's top bit: bits(v, 63, 5) shifts by 59 and masks with 31.
int bits(quint64 v, int high, int count)
{
    return int((v >> (high - count + 1)) & ((1u << count) - 1));
}

// Reads three bits as two's complement: 3 stays 3, 4 becomes -4 and 7 becomes -1.
int signed3(int v)
{
    return v >= 4 ? v - 8 : v;
}

// The two index bits of a texel lie 16 positions apart: the high one in bits 31 to 16, the low one
// in bits 15 to 0.
int pixelIndex(quint64 v, int i)
{
    return int(((v >> (16 + i)) & 1) << 1 | ((v >> i) & 1));
}

void setRgb(uchar out[4], int r, int g, int b)
{
    out[0] = uchar(clamp255(r));
    out[1] = uchar(clamp255(g));
    out[2] = uchar(clamp255(b));
    out[3] = 255;
}

// A non-opaque punch-through block has no modifier for index 0 (its index 2 is transparent).
void decodeIndividualOrDifferential(quint64 v, bool differential, bool punchThrough, uchar out[16][4])
{
    int base[2][3];
    for (int c = 0; c < 3; ++c) {
        const int high = 63 - 8 * c;
        if (differential) {
            const int first = bits(v, high, 5);
            const int second = first + signed3(bits(v, high - 5, 3));
            base[0][c] = extend5(first);
            // The mask matters for ETC1 only, where an overflowing sum still arrives here: 31 + 3
            // = 34 wraps to 2. For the other formats modeOf has already sent such blocks
            // elsewhere.
            base[1][c] = extend5(second & 31);
        } else {
            base[0][c] = extend4(bits(v, high, 4));
            base[1][c] = extend4(bits(v, high - 4, 4));
        }
    }
    const int table[2] = {bits(v, 39, 3), bits(v, 36, 3)};
    const bool flip = (v >> 32) & 1;
    for (int i = 0; i < 16; ++i) {
        const int x = i / 4, y = i % 4;
        // With flip the halves lie one above the other, otherwise side by side.
        const int sub = flip ? (y >= 2) : (x >= 2);
        const int index = pixelIndex(v, i);
        const int m = punchThrough && index == 0 ? 0 : modifierOfIndex(table[sub], index);
        setRgb(out[i], base[sub][0] + m, base[sub][1] + m, base[sub][2] + m);
    }
}

void decodePaint(quint64 v, const int paint[4][3], uchar out[16][4])
{
    for (int i = 0; i < 16; ++i) {
        const int* p = paint[pixelIndex(v, i)];
        setRgb(out[i], p[0], p[1], p[2]);
    }
}

void decodeT(quint64 v, uchar out[16][4])
{
    // The first red is split into bits 60-59 and 57-56. Bits 63-61 and 58 are not read, as they
    // only serve to produce the overflow that selects this mode.
    const int c1[3] = {extend4(bits(v, 60, 2) << 2 | bits(v, 57, 2)), extend4(bits(v, 55, 4)), extend4(bits(v, 51, 4))};
    const int c2[3] = {extend4(bits(v, 47, 4)), extend4(bits(v, 43, 4)), extend4(bits(v, 39, 4))};
    const int d = distance[bits(v, 35, 2) << 1 | bits(v, 32, 1)];
    // Shifted colours may leave 0..255 here; setRgb clamps them when they are written.
    const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0], c2[1], c2[2]},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    decodePaint(v, paint, out);
}

void decodeH(quint64 v, uchar out[16][4])
{
    const int r1 = bits(v, 62, 4), g1 = bits(v, 58, 3) << 1 | bits(v, 52, 1);
    const int b1 = bits(v, 51, 1) << 3 | bits(v, 49, 3);
    const int r2 = bits(v, 46, 4), g2 = bits(v, 42, 4), b2 = bits(v, 38, 4);
    // The order of the two colours supplies the lowest bit of the distance index, so equal colours
    // give an odd index.
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = distance[bits(v, 34, 1) << 2 | bits(v, 32, 1) << 1 | order];
    const int c1[3] = {extend4(r1), extend4(g1), extend4(b1)};
    const int c2[3] = {extend4(r2), extend4(g2), extend4(b2)};
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                             {c1[0] - d, c1[1] - d, c1[2] - d},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    decodePaint(v, paint, out);
}

// Repeats the top bits in the low ones so that the full range is reached: 63 becomes 252 | 3 =
// 255.
int extend6(int v)
{
    return (v << 2) | (v >> 4);
}

int extend7(int v)
{
    return (v << 1) | (v >> 6);
}

void decodePlanar(quint64 v, uchar out[16][4])
{
    const int o[3] = {extend6(bits(v, 62, 6)), extend7(bits(v, 56, 1) << 6 | bits(v, 54, 6)),
                      extend6(bits(v, 48, 1) << 5 | bits(v, 44, 2) << 3 | bits(v, 41, 3))};
    const int h[3] = {extend6(bits(v, 38, 5) << 1 | bits(v, 32, 1)), extend7(bits(v, 31, 7)), extend6(bits(v, 24, 6))};
    const int w[3] = {extend6(bits(v, 18, 6)), extend7(bits(v, 12, 7)), extend6(bits(v, 5, 6))};
    for (int i = 0; i < 16; ++i) {
        const int x = i / 4, y = i % 4;
        int c[3];
        // The three colours are the values at (0, 0), (4, 0) and (0, 4), the last two outside the
        // block; adding 2 rounds the division by 4. With o = 0, h = 255 and w = 0, texel (3, 0)
        // gets 767 >> 2 = 191. Far corners can exceed 255, which setRgb clamps.
        for (int k = 0; k < 3; ++k)
            c[k] = (x * (h[k] - o[k]) + y * (w[k] - o[k]) + 4 * o[k] + 2) >> 2;
        setRgb(out[i], c[0], c[1], c[2]);
    }
}

} // namespace

namespace {

enum class Mode { Individual, Differential, T, H, Planar };

// ETC2 selects T, H and planar mode by an overflowing differential colour.
Mode modeOf(quint64 v, bool differential)
{
    if (!differential)
        return Mode::Individual;
    // The unsigned cast turns a negative sum into a huge one, so one comparison catches both ends:
    // 2 - 3 and 30 + 3. The order of the tests counts: once red overflows, green and blue are not
    // looked at.
    if (unsigned(bits(v, 63, 5) + signed3(bits(v, 58, 3))) > 31u)
        return Mode::T;
    if (unsigned(bits(v, 55, 5) + signed3(bits(v, 50, 3))) > 31u)
        return Mode::H;
    if (unsigned(bits(v, 47, 5) + signed3(bits(v, 42, 3))) > 31u)
        return Mode::Planar;
    return Mode::Differential;
}

void decodeMode(quint64 v, Mode mode, bool punchThrough, uchar out[16][4])
{
    switch (mode) {
    case Mode::T: return decodeT(v, out);
    case Mode::H: return decodeH(v, out);
    case Mode::Planar: return decodePlanar(v, out);
    default: return decodeIndividualOrDifferential(v, mode == Mode::Differential, punchThrough, out);
    }
}

} // namespace

void EtcDecoder::decodeColourBlock(const uchar* block, bool etc2, uchar out[16][4])
{
    const quint64 v = bigEndian64(block);
    const bool differential = (v >> 33) & 1;
    // ETC1 bypasses modeOf, because there an overflowing sum does not select another mode.
    decodeMode(v, etc2 ? modeOf(v, differential) : (differential ? Mode::Differential : Mode::Individual), false, out);
}

void EtcDecoder::decodePunchThroughBlock(const uchar* block, uchar out[16][4])
{
    const quint64 v = bigEndian64(block);
    // The differential bit says "opaque"; there is no individual mode.
    const bool opaque = (v >> 33) & 1;
    const Mode mode = modeOf(v, true);
    decodeMode(v, mode, !opaque, out);
    // Planar blocks hold colour bits where the others hold indices, so looking for index 2 would
    // blank arbitrary texels.
    if (opaque || mode == Mode::Planar)
        return;
    for (int i = 0; i < 16; ++i) {
        if (pixelIndex(v, i) == 2)
            out[i][0] = out[i][1] = out[i][2] = out[i][3] = 0;
    }
}

void EtcDecoder::decodeAlphaBlock(const uchar* block, uchar out[16])
{
    const quint64 v = bigEndian64(block);
    const int base = bits(v, 63, 8), multiplier = bits(v, 55, 4), table = bits(v, 51, 4);
    // Indices take three bits each from bit 47 down: texel 0 is shifted by 45, texel 15 by 0. A
    // multiplier of 0 gives all texels the base value.
    for (int i = 0; i < 16; ++i)
        out[i] = uchar(clamp255(base + eac[table][(v >> (45 - 3 * i)) & 7] * multiplier));
}

QImage EtcDecoder::decode(const QByteArray& blocks, int width, int height, int format)
{
    if (format != Etc1 && format != Etc2Rgb && format != Etc2RgbA1 && format != Etc2Rgba)
        throw Error(QStringLiteral("Unknown ETC format %1").arg(format));
    const int blockBytes = format == Etc2Rgba ? 16 : 8;
    // Widened before adding 3 so that sizes near the int limit do not overflow. A width of 5 needs
    // 2 blocks.
    const qint64 across = (qint64(width) + 3) / 4, down = (qint64(height) + 3) / 4;
    if (width <= 0 || height <= 0 || blocks.size() != across * down * blockBytes)
        throw Error(QStringLiteral("ETC data does not match the image size"));
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory"));
    const auto* data = reinterpret_cast<const uchar*>(blocks.constData());
    for (qint64 by = 0; by < down; ++by) {
        for (qint64 bx = 0; bx < across; ++bx) {
            const uchar* block = data + (by * across + bx) * blockBytes;
            uchar texels[16][4];
            uchar alpha[16];
            if (format == Etc2Rgba) {
                decodeAlphaBlock(block, alpha);
                // The alpha half comes first; the colour half follows it.
                block += 8;
            }
            if (format == Etc2RgbA1)
                decodePunchThroughBlock(block, texels);
            else
                decodeColourBlock(block, format != Etc1, texels);
            for (int i = 0; i < 16; ++i) {
                const int x = int(bx * 4) + i / 4, y = int(by * 4) + i % 4;
                if (x >= width || y >= height)
                    continue;
                uchar* px = image.scanLine(y) + x * 4;
                for (int c = 0; c < 3; ++c)
                    px[c] = texels[i][c];
                px[3] = format == Etc2Rgba ? alpha[i] : texels[i][3];
            }
        }
    }
    return image;
}

} // namespace QtUniversalImageLoader
