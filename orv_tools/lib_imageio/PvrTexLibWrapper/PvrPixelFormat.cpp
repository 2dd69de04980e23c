/*
 * Converts the bytes of one mip level between a PVR pixel format and RGBA 8:8:8:8. A format number
 * with a non-zero upper half spells out its own channels and is unpacked or packed here through
 * Generic; the other numbers select a block codec. levelSize() is the common size rule: both
 * decode() overloads check against it and encode() allocates by it. The stream overload reads
 * generic pixels straight into the image and widens them there, while block data is read whole and
 * passed to the array overload.
 */
#include "PvrPixelFormat.h"

#include "AstcCodec.h"
#include "Bc7Decoder.h"
#include "Error.h"
#include "EtcDecoder.h"
#include "EtcEncoder.h"
#include "GpuTextureErrors.h"
#include "PvrtcDecoder.h"
#include "PvrtcEncoder.h"
#include "TextureStream.h"

#include <squish.h>

#include <algorithm>

namespace QtUniversalImageLoader {

namespace {

// Block width and height, indexed by format - Astc4x4, so the order must follow the format
// numbers.
constexpr int astcBlocks[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                                   {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

// A parsed generic format, channels in the order the format names them. If bytewise, channel c is
// byte c of the pixel. Otherwise the pixel is a little-endian word of totalBits bits with the
// first channel in the top bits.
struct Generic
{
    char channels[4] = {};
    int bits[4] = {};
    int count = 0;
    int totalBits = 0;
    bool bytewise = true;
};

// The low four bytes of the format are channel letters, the high four their bit counts. RGB 5:6:5
// has r, g, b, 0 and 5, 6, 5, 0, giving count 3, totalBits 16 and bytewise false. On false, g may
// be partly filled and must not be used.
bool parseGeneric(quint64 format, Generic* g)
{
    for (int i = 0; i < 4; ++i) {
        const char c = char((format >> (8 * i)) & 0xFF);
        const int bits = int((format >> (32 + 8 * i)) & 0xFF);
        // The first empty slot ends the list; slots after it are not looked at.
        if (c == 0 && bits == 0)
            break;
        // A letter without bits, or bits without a letter, is refused here too. The limit of 8
        // bits keeps four channels within the 32-bit word used for packing.
        if (!QByteArray("rgbal").contains(c) || bits < 1 || bits > 8)
            return false;
        g->channels[g->count] = c;
        g->bits[g->count++] = bits;
        g->totalBits += bits;
        g->bytewise = g->bytewise && bits == 8;
    }
    // Pixels must fill whole bytes, as the sizes elsewhere are computed from totalBits / 8.
    return g->count > 0 && g->totalBits % 8 == 0;
}

// One stored pixel of a generic format as RGBA bytes.
void genericToRgba(const Generic& g, const uchar* src, uchar* dst)
{
    const int bytes = g.totalBits / 8;
    quint32 word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= quint32(src[i]) << (8 * i);
    // Values for channels the format lacks: colours become 0 and alpha opaque. An alpha-only pixel
    // therefore turns black with its own alpha.
    int rgba[4] = {0, 0, 0, 255};
    int shift = g.totalBits;
    for (int c = 0; c < g.count; ++c) {
        int value;
        if (g.bytewise) {
            value = src[c];
        } else {
            shift -= g.bits[c];
            const int max = (1 << g.bits[c]) - 1;
            // Scales to 0..255 rounding to nearest. For 5 bits max is 31, so 16 gives (4080 + 15)
            // / 31 = 132.
            value = (int((word >> shift) & quint32(max)) * 255 + max / 2) / max;
        }
        switch (g.channels[c]) {
        case 'r': rgba[0] = value; break;
        case 'g': rgba[1] = value; break;
        case 'b': rgba[2] = value; break;
        case 'a': rgba[3] = value; break;
        // Just 'l' is left after parseGeneric(); luminance goes to all three colours.
        default: rgba[0] = rgba[1] = rgba[2] = value; break;
        }
    }
    // Written after the whole stored pixel has been read, because src and dst may overlap when the
    // image is widened in place.
    for (int c = 0; c < 4; ++c)
        dst[c] = uchar(rgba[c]);
}

// Widens the pixels of a generic format, stored rowBytes a row at the start of the image's
// buffer, in place; RGBA 8:8:8:8 is stored as the image keeps it.
void widenToRgba(const Generic& g, QImage& image, qint64 rowBytes)
{
    const int bytes = g.totalBits / 8;
    if (bytes == 4 && g.bytewise && QByteArray(g.channels, 4) == "rgba")
        return;
    PvrPixelFormat::widenInPlace(image.bits(), image.width(), image.height(), rowBytes, bytes,
                                 [&g](const uchar* stored, uchar* rgba) { genericToRgba(g, stored, rgba); });
}

// Whatever is not DXT1 or DXT3 comes out as DXT5, so callers must pass one of the three.
int squishFlags(quint64 format)
{
    return format == PvrPixelFormat::Dxt1 ? squish::kDxt1 : (format == PvrPixelFormat::Dxt3 ? squish::kDxt3 : squish::kDxt5);
}

QImage newImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    // QImage reports a failed allocation as a null image. GPvrTexture::decodedLevel() recognises
    // this text, so its start must stay as it is.
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory."));
    return image;
}

// The ETC and squish encoders are given a pointer, width and height but no stride, so the rows
// must follow each other without padding.
QByteArray packedRows(const QImage& rgba)
{
    QByteArray pixels(qsizetype(rgba.width()) * rgba.height() * 4, Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        std::copy_n(rgba.constScanLine(y), rgba.width() * 4, pixels.data() + qsizetype(y) * rgba.width() * 4);
    return pixels;
}

} // namespace

quint64 PvrPixelFormat::fromTextureCode(int code)
{
    static constexpr quint64 generic[8] = {Rgba8888, Bgra8888, Rgb888, Rgb565, Rgba4444, Rgba5551, A8, La88};
    if (code >= 0 && code <= 7)
        return generic[code];
    if (code == 8)
        return Etc1;
    if (code == 9 || code == 10)
        return code == 9 ? Etc2Rgb : Etc2Rgba;
    // Fourteen codes for fourteen block sizes: code 13 gives Astc4x4 + 2, which is 5x5 in
    // astcBlocks.
    if (code >= 11 && code <= 24)
        return Astc4x4 + quint64(code - 11);
    if (code == 25 || code == 26)
        return code == 25 ? BasisEtc1s : BasisUastc;
    // PVRTC formats are plain numbers from 0, so codes 27 to 32 become 0 to 5.
    if (code >= 27 && code <= 32)
        return quint64(code - 27);
    if (code == 33 || code == 34)
        return code == 33 ? Dxt1 : Dxt5;
    throw Error(QStringLiteral("Unknown texture format %1").arg(code));
}

bool PvrPixelFormat::isGeneric(quint64 format)
{
    Generic g;
    return (format >> 32) != 0 && parseGeneric(format, &g);
}

// Returns -1 for an unknown format, which callers must test before using the size. The sides are
// widened to 64 bits first so that the products do not overflow int.
qint64 PvrPixelFormat::levelSize(quint64 format, int width, int height)
{
    const qint64 w = width, h = height;
    Generic g;
    if ((format >> 32) != 0)
        return parseGeneric(format, &g) ? w * h * (g.totalBits / 8) : -1;
    // Partly covered blocks count whole: a 5x5 ETC1 level takes 2 * 2 blocks of 8 bytes, 32 in
    // all.
    const auto blocks = [&](int bw, int bh, int bytes) { return ((w + bw - 1) / bw) * ((h + bh - 1) / bh) * bytes; };
    switch (format) {
    // PVRTC sizes come from its decoder rather than from blocks(), so both sides use one rule.
    case Pvrtc1_2bppRgb: case Pvrtc1_2bppRgba: return PvrtcDecoder::levelSize(width, height, 2, PvrtcDecoder::Pvrtc1);
    case Pvrtc1_4bppRgb: case Pvrtc1_4bppRgba: return PvrtcDecoder::levelSize(width, height, 4, PvrtcDecoder::Pvrtc1);
    case Pvrtc2_2bpp: return PvrtcDecoder::levelSize(width, height, 2, PvrtcDecoder::Pvrtc2);
    case Pvrtc2_4bpp: return PvrtcDecoder::levelSize(width, height, 4, PvrtcDecoder::Pvrtc2);
    case Etc1: case Dxt1: case Etc2Rgb: case Etc2RgbA1: return blocks(4, 4, 8);
    case Dxt3: case Dxt5: case Bc7: case Etc2Rgba: return blocks(4, 4, 16);
    default:
        // The range check also guards the table index. An ASTC block has 16 bytes whatever its
        // size in pixels: 13x11 in 6x5 blocks is 3 * 3 * 16 = 144.
        if (format >= Astc4x4 && format <= Astc12x12)
            return blocks(astcBlocks[format - Astc4x4][0], astcBlocks[format - Astc4x4][1], 16);
        return -1;
    }
}

QImage PvrPixelFormat::decode(quint64 format, const QByteArray& level, int width, int height, bool srgb)
{
    // An unknown format is refused here as well, since its size of -1 equals no array's size.
    if (level.size() != levelSize(format, width, height))
        throw Error(QStringLiteral("Failed to decode texture."));
    Generic g;
    if ((format >> 32) != 0 && parseGeneric(format, &g)) {
        QImage image = newImage(width, height);
        // Generic pixels have at most 4 bytes, so the packed level fits the image's buffer and can
        // be widened there without a second one.
        std::copy_n(level.constData(), level.size(), image.bits());
        widenToRgba(g, image, qint64(width) * (g.totalBits / 8));
        return image;
    }
    switch (format) {
    case Etc1: return EtcDecoder::decode(level, width, height, EtcEncoder::Etc1);
    case Etc2Rgb: return EtcDecoder::decode(level, width, height, EtcEncoder::Etc2Rgb);
    case Etc2RgbA1: return EtcDecoder::decode(level, width, height, EtcDecoder::Etc2RgbA1);
    case Etc2Rgba: return EtcDecoder::decode(level, width, height, EtcEncoder::Etc2Rgba);
    case Bc7: return Bc7Decoder::decode(level, width, height);
    case Pvrtc1_2bppRgb: case Pvrtc1_2bppRgba: return PvrtcDecoder::decode(level, width, height, 2, PvrtcDecoder::Pvrtc1);
    case Pvrtc1_4bppRgb: case Pvrtc1_4bppRgba: return PvrtcDecoder::decode(level, width, height, 4, PvrtcDecoder::Pvrtc1);
    case Pvrtc2_2bpp: return PvrtcDecoder::decode(level, width, height, 2, PvrtcDecoder::Pvrtc2);
    case Pvrtc2_4bpp: return PvrtcDecoder::decode(level, width, height, 4, PvrtcDecoder::Pvrtc2);
    case Dxt1: case Dxt3: case Dxt5: {
        QImage image = newImage(width, height);
        squish::DecompressImage(image.bits(), width, height, int(image.bytesPerLine()), level.constData(),
                                squishFlags(format));
        return image;
    }
    default:
        if (format >= Astc4x4 && format <= Astc12x12) {
            const int* block = astcBlocks[format - Astc4x4];
            // ASTC is the one codec here that is given srgb; the other formats decode the same
            // either way.
            return AstcCodec::decompress(level, width, height, block[0], block[1], srgb);
        }
        throw Error(QStringLiteral("Failed to decode texture."));
    }
}

QImage PvrPixelFormat::decode(quint64 format, TextureStream& stream, int width, int height, bool srgb, qint64 rowBytes)
{
    const qint64 size = levelSize(format, width, height);
    if (size < 0)
        throw Error(QStringLiteral("Failed to decode texture."));
    Generic g;
    if ((format >> 32) != 0 && parseGeneric(format, &g)) {
        const int bytes = g.totalBits / 8;
        // Zero for rowBytes means rows without padding. A padded row must not exceed width * 4
        // bytes, the image's own row, since the rows are read straight into its buffer. Three
        // RGB888 pixels padded from 9 to 12 bytes just fit.
        const qint64 storedRow = rowBytes > 0 ? rowBytes : qint64(width) * bytes;
        // Asked for before the image is allocated, so a header promising more than the stream is
        // known to hold costs no memory.
        stream.require(storedRow * height);
        QImage image = newImage(width, height);
        stream.read(reinterpret_cast<char*>(image.bits()), storedRow * height);
        widenToRgba(g, image, storedRow);
        return image;
    }
    // Block formats need the whole level in memory; rowBytes plays no part for them.
    stream.require(size);
    QByteArray level(qsizetype(size), Qt::Uninitialized);
    stream.read(level.data(), size);
    return decode(format, level, width, height, srgb);
}

// Expects Format_RGBA8888, as the loops step 4 bytes a pixel in r, g, b, a order. Output rows are
// tight, matching levelSize().
QByteArray PvrPixelFormat::encode(quint64 format, const QImage& rgba, bool srgb, int quality)
{
    const int width = rgba.width(), height = rgba.height();
    Generic g;
    if ((format >> 32) != 0 && parseGeneric(format, &g)) {
        const int bytes = g.totalBits / 8;
        QByteArray out(levelSize(format, width, height), Qt::Uninitialized);
        auto* dst = reinterpret_cast<uchar*>(out.data());
        for (int y = 0; y < height; ++y) {
            const uchar* src = rgba.constScanLine(y);
            for (int x = 0; x < width; ++x, src += 4, dst += bytes) {
                quint32 word = 0;
                // Mirrors genericToRgba(): the first channel takes the top bits. A change to the
                // bit order has to be made in both.
                int shift = g.totalBits;
                for (int c = 0; c < g.count; ++c) {
                    int value;
                    switch (g.channels[c]) {
                    case 'r': value = src[0]; break;
                    case 'g': value = src[1]; break;
                    case 'b': value = src[2]; break;
                    case 'a': value = src[3]; break;
                    // Luminance by the Rec. 709 weights, which add up to 10000, so white stays
                    // 255; the 5000 rounds to nearest.
                    default: value = (2126 * src[0] + 7152 * src[1] + 722 * src[2] + 5000) / 10000; break;
                    }
                    if (g.bytewise) {
                        dst[c] = uchar(value);
                    } else {
                        shift -= g.bits[c];
                        const int max = (1 << g.bits[c]) - 1;
                        // Rounds to nearest, so a stored value survives decoding and encoding:
                        // 5-bit 16 is read as 132, and (132 * 31 + 127) / 255 gives 16 again.
                        word |= quint32((value * max + 127) / 255) << shift;
                    }
                }
                // The word goes out low byte first: pure red in 5:6:5 is 0xF800, stored as 00 F8.
                if (!g.bytewise)
                    for (int i = 0; i < bytes; ++i)
                        dst[i] = uchar(word >> (8 * i));
            }
        }
        return out;
    }
    const QByteArray pixels = packedRows(rgba);
    const auto* p = reinterpret_cast<const uint8_t*>(pixels.constData());
    switch (format) {
    case Etc1: return encodeEtcImage(p, width, height, EtcEncoder::Etc1, quality);
    case Etc2Rgb: return encodeEtcImage(p, width, height, EtcEncoder::Etc2Rgb, quality);
    case Etc2Rgba: return encodeEtcImage(p, width, height, EtcEncoder::Etc2Rgba, quality);
    case Pvrtc1_2bppRgb: return PvrtcEncoder::encode(rgba, 2, PvrtcDecoder::Pvrtc1, false, quality);
    case Pvrtc1_2bppRgba: return PvrtcEncoder::encode(rgba, 2, PvrtcDecoder::Pvrtc1, true, quality);
    case Pvrtc1_4bppRgb: return PvrtcEncoder::encode(rgba, 4, PvrtcDecoder::Pvrtc1, false, quality);
    case Pvrtc1_4bppRgba: return PvrtcEncoder::encode(rgba, 4, PvrtcDecoder::Pvrtc1, true, quality);
    case Pvrtc2_2bpp: return PvrtcEncoder::encode(rgba, 2, PvrtcDecoder::Pvrtc2, true, quality);
    case Pvrtc2_4bpp: return PvrtcEncoder::encode(rgba, 4, PvrtcDecoder::Pvrtc2, true, quality);
    case Dxt1: case Dxt3: case Dxt5: {
        QByteArray out(levelSize(format, width, height), Qt::Uninitialized);
        // Cluster fit is squish's slower, more careful colour search. It is used at every setting,
        // as quality has no effect on DXT.
        squish::CompressImage(p, width, height, out.data(), squishFlags(format) | squish::kColourClusterFit);
        return out;
    }
    default:
        if (format >= Astc4x4 && format <= Astc12x12) {
            // Maps quality 0 to 4 onto astcenc's effort scale of 0 to 100; a value outside that
            // range gets 60, the same as quality 2.
            static constexpr float levels[5] = {0, 10, 60, 98, 100};
            const int* block = astcBlocks[format - Astc4x4];
            return AstcCodec::compress(rgba, block[0], block[1], quality >= 0 && quality <= 4 ? levels[quality] : 60.0f,
                                       srgb);
        }
        // Formats that can be decoded but have no encoder here, such as BC7 and ETC2 with 1-bit
        // alpha, end up here.
        throw GpuTextureErrors::transcodeFailed();
    }
}

} // namespace QtUniversalImageLoader
