/*
 * Turns BC7 blocks of 16 bytes into RGBA pixels. decode checks the data size, then calls
 * decodeBlock for each block and copies the texels that lie inside the image. decodeBlock finds
 * the mode, looks up its field widths in Modes and takes the fields from a BitReader in the order
 * they are stored: partition, rotation, index selection, endpoints, P-bits, indices. Since each
 * take moves the shared bit position, no read may be reordered or left out. The texels are then
 * interpolated between the two endpoints of their subset.
 */
#include "Bc7Decoder.h"

#include "Error.h"

#include <algorithm>
#include <utility>

namespace QtUniversalImageLoader {

namespace {

// Number of subsets and the width in bits of each field. A width of 0 means the mode lacks the
// field, and take(0) then returns 0 without moving.
struct ModeInfo
{
    int subsets, partitionBits, rotationBits, indexSelectionBits, colourBits, alphaBits;
    int endpointPBits, sharedPBits, indexBits, secondIndexBits;
};

// Each row, with its mode bits, adds up to exactly 128, which keeps BitReader inside the block.
// Mode 6: 7 mode bits + 2 * 3 * 7 colour + 2 * 7 alpha + 2 P-bits + (16 * 4 - 1) index bits = 128.
constexpr ModeInfo Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Subset of each texel: bit i (two subsets) or bits 2i and 2i+1 (three subsets).
constexpr quint16 Partitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80,
    0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000,
    0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE,
    0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C,
    0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A,
    0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660,
    0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6, 0x639C,
    0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};
constexpr quint32 Partitions3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050,
    0x5555A0A0, 0x5A5A5050, 0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090,
    0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250, 0xA5945040, 0x0A425054,
    0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414,
    0x50A4A450, 0x6A5A0200, 0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424,
    0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50, 0x500AA550, 0xAAAA4444,
    0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580,
    0xAA141414, 0x96960000, 0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000,
    0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};
// Texel of the second subset whose index is stored one bit short, by partition number.
constexpr quint8 Anchors2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
    15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2, 8, 8, 2, 2,
    15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6,
    6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15, 15, 15, 2, 2, 15,
};
// The same for the second and third subsets of three-subset modes.
constexpr quint8 Anchors3[64][2] = {
    {3, 15}, {3, 8}, {15, 8}, {15, 3}, {8, 15}, {3, 15}, {15, 3}, {15, 8},
    {8, 15}, {8, 15}, {6, 15}, {6, 15}, {6, 15}, {5, 15}, {3, 15}, {3, 8},
    {3, 15}, {3, 8}, {8, 15}, {15, 3}, {3, 15}, {3, 8}, {6, 15}, {10, 8},
    {5, 3}, {8, 15}, {8, 6}, {6, 10}, {8, 15}, {5, 15}, {15, 10}, {15, 8},
    {8, 15}, {15, 3}, {3, 15}, {5, 10}, {6, 10}, {10, 8}, {8, 9}, {15, 10},
    {15, 6}, {3, 15}, {15, 8}, {5, 15}, {15, 3}, {15, 6}, {15, 6}, {15, 8},
    {3, 15}, {15, 3}, {5, 15}, {5, 15}, {5, 15}, {8, 15}, {5, 15}, {10, 15},
    {5, 15}, {10, 15}, {8, 15}, {13, 15}, {15, 3}, {12, 15}, {3, 15}, {3, 8},
};

// Share of the second endpoint in 64ths, for indices of 2, 3 and 4 bits.
constexpr int Weights2[4] = {0, 21, 43, 64};
constexpr int Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Reads the block's 128 bits from the lowest bit up.
class BitReader
{
public:
    explicit BitReader(const uchar* block) : m_block(block) {}

    // The first bit read becomes the lowest bit of the result. There is no bounds check; the total
    // of the field widths is what limits the position.
    int take(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i, ++m_position)
            value |= ((m_block[m_position >> 3] >> (m_position & 7)) & 1) << i;
        return value;
    }

private:
    const uchar* m_block;
    int m_position = 0;
};

int subsetOf(const ModeInfo& mode, int partition, int texel)
{
    if (mode.subsets == 2)
        return (Partitions2[partition] >> texel) & 1;
    if (mode.subsets == 3)
        return int((Partitions3[partition] >> (2 * texel)) & 3);
    return 0;
}

// An anchor's index has a highest bit of 0 that is not stored. Texel 0 is the first subset's
// anchor in all modes; the tables give those of the other subsets. A wrong answer here would shift
// all the indices that follow.
bool isAnchor(const ModeInfo& mode, int partition, int texel)
{
    if (texel == 0)
        return true;
    if (mode.subsets == 2)
        return texel == Anchors2[partition];
    if (mode.subsets == 3)
        return texel == Anchors3[partition][0] || texel == Anchors3[partition][1];
    return false;
}

int weight(int bits, int index)
{
    return bits == 2 ? Weights2[index] : (bits == 3 ? Weights3[index] : Weights4[index]);
}

// A weight of 0 gives e0 and 64 gives e1; adding 32 rounds to nearest. From 0 to 255 with w = 21:
// (5355 + 32) >> 6 = 84.
int interpolate(int e0, int e1, int w)
{
    return ((64 - w) * e0 + w * e1 + 32) >> 6;
}

// Widens a value of the given precision to 8 bits by repeating its high bits.
int expand(int value, int bits)
{
    // For 5 bits, 20 becomes 160, then 160 | (160 >> 5) = 165, and the top value 31 becomes 255.
    // One repeat is enough because the values passed here have at least 5 bits.
    value <<= 8 - bits;
    return value | (value >> bits);
}

} // namespace

void Bc7Decoder::decodeBlock(const uchar* block, uchar out[16][4])
{
    // The mode is the number of 0 bits below the lowest 1: a first byte of 0x40 means mode 6.
    int modeNumber = 0;
    while (modeNumber < 8 && !((block[0] >> modeNumber) & 1))
        ++modeNumber;
    if (modeNumber == 8) {
        std::fill_n(&out[0][0], 64, uchar(0));
        return;
    }
    const ModeInfo& mode = Modes[modeNumber];
    BitReader bits(block);
    // Passes over the mode's zeros and the 1 that ends them.
    bits.take(modeNumber + 1);
    const int partition = bits.take(mode.partitionBits);
    const int rotation = bits.take(mode.rotationBits);
    const int indexSelection = bits.take(mode.indexSelectionBits);

    // Endpoints 2s and 2s + 1 belong to subset s.
    const int endpoints = 2 * mode.subsets;
    int colour[6][4] = {};
    // The block stores the reds of all endpoints, then the greens, then the blues, so the channel
    // loop must be the outer one.
    for (int channel = 0; channel < 3; ++channel)
        for (int e = 0; e < endpoints; ++e)
            colour[e][channel] = bits.take(mode.colourBits);
    // Modes without alpha are opaque. Their 255 is already 8 bits wide, so the steps below leave
    // it alone while alphaBits is 0.
    for (int e = 0; e < endpoints; ++e)
        colour[e][3] = mode.alphaBits ? bits.take(mode.alphaBits) : 255;

    int colourBits = mode.colourBits, alphaBits = mode.alphaBits;
    // A P-bit is an extra lowest bit for the endpoint's channels, either its own or shared by both
    // endpoints of a subset. A 7-bit 100 with a P-bit of 1 becomes 201, and the precision grows to
    // 8 bits before expand uses it.
    if (mode.endpointPBits || mode.sharedPBits) {
        int pBits[6];
        if (mode.endpointPBits) {
            for (int e = 0; e < endpoints; ++e)
                pBits[e] = bits.take(1);
        } else {
            for (int s = 0; s < mode.subsets; ++s)
                pBits[2 * s] = pBits[2 * s + 1] = bits.take(1);
        }
        for (int e = 0; e < endpoints; ++e) {
            for (int channel = 0; channel < 3; ++channel)
                colour[e][channel] = colour[e][channel] << 1 | pBits[e];
            if (alphaBits)
                colour[e][3] = colour[e][3] << 1 | pBits[e];
        }
        ++colourBits;
        if (alphaBits)
            ++alphaBits;
    }
    for (int e = 0; e < endpoints; ++e) {
        for (int channel = 0; channel < 3; ++channel)
            colour[e][channel] = expand(colour[e][channel], colourBits);
        if (alphaBits)
            colour[e][3] = expand(colour[e][3], alphaBits);
    }

    int indices[16], secondIndices[16];
    for (int texel = 0; texel < 16; ++texel)
        indices[texel] = bits.take(mode.indexBits - (isAnchor(mode, partition, texel) ? 1 : 0));
    // Modes with a second index set have one subset, so texel 0 is its only anchor.
    for (int texel = 0; texel < 16 && mode.secondIndexBits; ++texel)
        secondIndices[texel] = bits.take(mode.secondIndexBits - (texel == 0 ? 1 : 0));

    for (int texel = 0; texel < 16; ++texel) {
        const int* e0 = colour[2 * subsetOf(mode, partition, texel)];
        // The next row of colour, which is the subset's second endpoint.
        const int* e1 = e0 + 4;
        int colourWeight = weight(mode.indexBits, indices[texel]), alphaWeight = colourWeight;
        if (mode.secondIndexBits) {
            const int second = weight(mode.secondIndexBits, secondIndices[texel]);
            // The selection bit gives colour the second index set and alpha the first.
            if (indexSelection)
                colourWeight = second;
            else
                alphaWeight = second;
        }
        for (int channel = 0; channel < 3; ++channel)
            out[texel][channel] = uchar(interpolate(e0[channel], e1[channel], colourWeight));
        out[texel][3] = uchar(interpolate(e0[3], e1[3], alphaWeight));
        // Rotation 1, 2 or 3 swaps alpha with red, green or blue. It must follow the
        // interpolation, since the endpoints and weights apply to the channels as stored.
        if (rotation)
            std::swap(out[texel][3], out[texel][rotation - 1]);
    }
}

QImage Bc7Decoder::decode(const QByteArray& blocks, int width, int height)
{
    // Rounded up in 64 bits, so widths near the int limit do not overflow: 5 pixels need (5 + 3) /
    // 4 = 2 blocks.
    const qint64 across = (qint64(width) + 3) / 4, down = (qint64(height) + 3) / 4;
    if (width <= 0 || height <= 0 || blocks.size() != across * down * 16)
        throw Error(QStringLiteral("BC7 data does not match the image size"));
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory"));
    const auto* data = reinterpret_cast<const uchar*>(blocks.constData());
    for (qint64 by = 0; by < down; ++by) {
        for (qint64 bx = 0; bx < across; ++bx) {
            uchar texels[16][4];
            decodeBlock(data + (by * across + bx) * 16, texels);
            for (int i = 0; i < 16; ++i) {
                // Texel 6 lies at column 2, row 1 of its block. With a width of 5, the second
                // block contributes just its first column.
                const int x = int(bx * 4) + i % 4, y = int(by * 4) + i / 4;
                if (x < width && y < height)
                    std::copy_n(texels[i], 4, image.scanLine(y) + x * 4);
            }
        }
    }
    return image;
}

} // namespace QtUniversalImageLoader
