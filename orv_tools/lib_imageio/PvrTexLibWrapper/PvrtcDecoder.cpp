#include "PvrtcDecoder.h"

#include "Error.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace QtUniversalImageLoader {

namespace {

using Colour = std::array<int, 4>;  // r, g, b, a

constexpr int standardWeights[4] = {0, 3, 5, 8}, punchThroughWeights[4] = {0, 4, 4, 8};

// The colours a texel of a PVRTC2 4 bpp hard-transition region picks in local palette mode,
// for its place in the region (row, column) and each modulation value: colour A or B of word
// P (the region's top-left block), Q (right of P), R (below P) or S (below Q). The region's
// top-left texel blends P's colours with the standard weights instead.
constexpr const char* localPalette[4][4] = {
    {"", "APBPAQBQ", "APBPAQBQ", "APBPAQBQ"},
    {"APBPARBR", "APBPAQBR", "APBPAQBQ", "ASBPAQBQ"},
    {"APBPARBR", "APBPARBR", "APBSARBQ", "ASBSAQBQ"},
    {"APBPARBR", "APBSARBR", "ASBSARBR", "ASBSARBQ"},
};

struct Word
{
    quint32 modulation = 0;
    quint32 colours = 0;
};

struct Blocks
{
    const char* data = nullptr;
    int across = 0;
    int down = 0;
    int shift = 2;  // log2 of a block's width in texels
    PvrtcDecoder::Generation generation = PvrtcDecoder::Pvrtc1;
};

struct Modulation
{
    int bits = 0;  // the stored value, which picks from the local palette
    int weight = 0;  // eighths of colour B
    bool punchThrough = false;
};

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

// The word of a block; block coordinates wrap around the texture.
Word wordAt(const Blocks& blocks, int x, int y)
{
    x = (x % blocks.across + blocks.across) % blocks.across;
    y = (y % blocks.down + blocks.down) % blocks.down;
    const char* at = blocks.data + PvrtcDecoder::wordIndex(x, y, blocks.across, blocks.down, blocks.generation) * 8;
    return {qFromLittleEndian<quint32>(at), qFromLittleEndian<quint32>(at + 4)};
}

int widen4(int c)
{
    return (c << 1) | (c >> 3);
}

// Colour A (the low half of the colour word) or B (the high half) as 5-bit r, g, b and 4-bit a.
Colour colourOf(quint32 colours, bool b, PvrtcDecoder::Generation generation)
{
    const int half = int(b ? colours >> 16 : colours & 0xFFFF);
    const bool opaque = ((generation == PvrtcDecoder::Pvrtc2 ? int(colours >> 31) : half >> 15) & 1) != 0;
    if (opaque)
        return {(half >> 10) & 31, (half >> 5) & 31, b ? half & 31 : widen4((half >> 1) & 15), 15};
    const int blueA = (half >> 1) & 7;
    // PVRTC2 pads B's alpha with a one so that a translucent word still reaches full opacity.
    const int alphaPad = b && generation == PvrtcDecoder::Pvrtc2 ? 1 : 0;
    return {widen4((half >> 8) & 15), widen4((half >> 4) & 15), b ? widen4(half & 15) : (blueA << 2) | (blueA >> 1),
            ((half >> 12) & 7) << 1 | alphaPad};
}

Colour expanded(const Colour& c)
{
    return {(c[0] << 3) | (c[0] >> 2), (c[1] << 3) | (c[1] >> 2), (c[2] << 3) | (c[2] >> 2), (c[3] << 4) | c[3]};
}

// Colour A or B at (u, v) texels right of and below the centre of the first of four blocks
// (top left, top right, bottom left, bottom right), in 8 bits per channel.
Colour upscaled(const Blocks& blocks, const Word (&corners)[4], bool b, int u, int v)
{
    const int width = 1 << blocks.shift;
    const int weights[4] = {(width - u) * (4 - v), u * (4 - v), (width - u) * v, u * v};
    Colour sum{};
    for (int i = 0; i < 4; ++i) {
        const Colour c = colourOf(corners[i].colours, b, blocks.generation);
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += c[channel] * weights[i];
    }
    // The weights add up to 2^total: shift the sums back to 5 and 4 bits with their fraction,
    // then replicate the top bits as expanded() does.
    const int total = blocks.shift + 2;
    Colour out;
    for (int channel = 0; channel < 3; ++channel)
        out[channel] = (sum[channel] >> (total - 3)) + (sum[channel] >> (total + 2));
    out[3] = (sum[3] >> (total - 4)) + (sum[3] >> total);
    return out;
}

Modulation modulation4bpp(const Word& own, int x, int y)
{
    const int bits = int((own.modulation >> (2 * ((y & 3) * 4 + (x & 3)))) & 3);
    if (own.colours & 1)
        return {bits, punchThroughWeights[bits], bits == 2};
    return {bits, standardWeights[bits], false};
}

// A texel whose 2 bpp modulation is stored: one bit per texel, or (interpolated mode) two bits
// for the texels where x + y is even. There the first texel, and with the block's flag in bit 0
// the one at (4, 2), has a single bit that stands for 00 or 11. 2 bpp has no punch-through: the
// two bits always weigh 0, 3, 5 or 8 eighths.
Modulation stored2bpp(const Blocks& blocks, int x, int y)
{
    const Word word = wordAt(blocks, x >> 3, y >> 2);
    const int u = x & 7, v = y & 3;
    if (!(word.colours & 1))
        return {0, (word.modulation >> (v * 8 + u)) & 1 ? 8 : 0, false};
    const int index = v * 4 + u / 2;
    int bits = int((word.modulation >> (2 * index)) & 3);
    if (index == 0 || (index == 10 && (word.modulation & 1)))
        bits = (bits & 2) ? 3 : 0;
    return {bits, standardWeights[bits], false};
}

// In interpolated mode the texels without stored bits average their neighbours' weights
// (neighbours across block edges included): all four, or with the flag in bit 0 the two above
// and below (flag in bit 20) or left and right.
Modulation modulation2bpp(const Blocks& blocks, int x, int y)
{
    const Word word = wordAt(blocks, x >> 3, y >> 2);
    if (!(word.colours & 1) || ((x + y) & 1) == 0)
        return stored2bpp(blocks, x, y);
    const auto weight = [&](int dx, int dy) { return stored2bpp(blocks, x + dx, y + dy).weight; };
    if (!(word.modulation & 1))
        return {0, (weight(-1, 0) + weight(1, 0) + weight(0, -1) + weight(0, 1) + 2) / 4, false};
    if (word.modulation & (1u << 20))
        return {0, (weight(0, -1) + weight(0, 1) + 1) / 2, false};
    return {0, (weight(-1, 0) + weight(1, 0) + 1) / 2, false};
}

} // namespace

qint64 PvrtcDecoder::levelSize(int width, int height, int bitsPerPixel, Generation generation)
{
    const qint64 blockWidth = bitsPerPixel == 2 ? 8 : 4;
    qint64 w = width, h = height;
    if (generation == Pvrtc1) {
        w = std::max(w, 2 * blockWidth);
        h = std::max<qint64>(h, 8);
    }
    return ((w + blockWidth - 1) / blockWidth) * ((h + 3) / 4) * 8;
}

qint64 PvrtcDecoder::wordIndex(int x, int y, int across, int down, Generation generation)
{
    return generation == Pvrtc1 ? morton(x, y, across, down) : qint64(y) * across + x;
}

QImage PvrtcDecoder::decode(const QByteArray& words, int width, int height, int bitsPerPixel, Generation generation)
{
    if (width <= 0 || height <= 0)
        throw Error(QStringLiteral("invalid PVRTC size"));
    if (generation == Pvrtc1 && (!powerOfTwo(width) || !powerOfTwo(height)))
        throw Error(QStringLiteral("PVRTC1 textures need power-of-two sizes"));
    if (bitsPerPixel != 2 && bitsPerPixel != 4)
        throw Error(QStringLiteral("PVRTC has 2 or 4 bits per pixel"));
    if (words.size() != levelSize(width, height, bitsPerPixel, generation))
        throw Error(QStringLiteral("PVRTC data does not match the image size"));
    const int shift = bitsPerPixel == 2 ? 3 : 2, blockWidth = 1 << shift;
    const int storedWidth = generation == Pvrtc1 ? std::max(width, 2 * blockWidth) : width;
    const int storedHeight = generation == Pvrtc1 ? std::max(height, 8) : height;
    const Blocks blocks{words.constData(), (storedWidth + blockWidth - 1) >> shift, (storedHeight + 3) >> 2, shift,
                        generation};
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory."));
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The four blocks whose centres surround the texel, and its place between them.
            const int lowX = (x - blockWidth / 2) >> shift, lowY = (y - 2) >> 2;
            const int u = (x - blockWidth / 2) & (blockWidth - 1), v = (y - 2) & 3;
            const Word corners[4] = {wordAt(blocks, lowX, lowY), wordAt(blocks, lowX + 1, lowY),
                                     wordAt(blocks, lowX, lowY + 1), wordAt(blocks, lowX + 1, lowY + 1)};
            const Word own = wordAt(blocks, x >> shift, y >> 2);
            Modulation m = bitsPerPixel == 2 ? modulation2bpp(blocks, x, y) : modulation4bpp(own, x, y);
            const bool hard = generation == Pvrtc2 && (corners[0].colours & 0x8000);
            const bool palette = hard && bitsPerPixel == 4 && (own.colours & 1);
            Colour pixel;
            if (palette && (u || v)) {
                const char* pick = localPalette[v][u] + 2 * m.bits;
                pixel = expanded(colourOf(corners[pick[1] - 'P'].colours, pick[0] == 'B', generation));
            } else {
                Colour a, b;
                if (hard) {
                    a = expanded(colourOf(own.colours, false, generation));
                    b = expanded(colourOf(own.colours, true, generation));
                } else {
                    a = upscaled(blocks, corners, false, u, v);
                    b = upscaled(blocks, corners, true, u, v);
                }
                if (palette)
                    m = {m.bits, standardWeights[m.bits], false};
                for (int c = 0; c < 4; ++c)
                    pixel[c] = (a[c] * (8 - m.weight) + b[c] * m.weight) / 8;
                // PVRTC2 4 bpp punches through to transparent black, the others to transparent.
                if (m.punchThrough && generation == Pvrtc2 && bitsPerPixel == 4)
                    pixel = {};
                else if (m.punchThrough)
                    pixel[3] = 0;
            }
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = uchar(pixel[c]);
        }
    }
    return image;
}

} // namespace QtUniversalImageLoader
