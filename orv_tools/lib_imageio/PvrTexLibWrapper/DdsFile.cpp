/*
 * Reads DDS files into images or texture data and writes texture data as DDS. decode and parse
 * both go through readHeader, which leaves the stream at the first level and describes
 * uncompressed pixels as the RGBA they will become, with the stored width kept in bytesPerPixel.
 * Both then read the stored bytes to the front of the final buffer and let widenToRgba spread them
 * in place. readSize stops after the fixed header. serialize goes the other way: it rearranges
 * uncompressed channels into layouts other readers accept, derives the masks from the format id
 * and writes the header followed by all levels.
 */
#include "DdsFile.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "PvrPixelFormat.h"
#include "TextureDeviceStream.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace QtUniversalImageLoader {

namespace {

constexpr int HeaderSize = 128;  // magic + header
// Pixel format flags, then header flags and caps.
constexpr quint32 FourCc = 0x4, Rgb = 0x40, AlphaPixels = 0x1, Alpha = 0x2, Luminance = 0x20000;
constexpr quint32 MipMapCount = 0x20000, Complex = 0x8, Texture = 0x1000, MipMap = 0x400000;
constexpr quint64 Bgr888 = 0x8080800726762ull;  // channels b, g, r of 8 bits each
// 16-bit words with alpha on top: A4R4G4B4 and A1R5G5B5, the layouts D3D readers know.
constexpr quint64 Argb4444 = 0x404040462677261ull, Argb1555 = 0x505050162677261ull;

// A 16-bit format with alpha in its lowest bits, the same channels with alpha on top, and the
// width of alpha.
struct AlphaOnTop
{
    quint64 from, to;
    int alphaBits;
};
constexpr AlphaOnTop alphaOnTop[] = {{PvrPixelFormat::Rgba4444, Argb4444, 4}, {PvrPixelFormat::Rgba5551, Argb1555, 1}};

// Reads four bytes, so text must have at least that many characters.
quint32 fourCc(const char* text)
{
    return qFromLittleEndian<quint32>(text);
}

void append32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The family of a compressed format that DDS files cannot hold, as users know it.
QString formatFamily(quint64 format)
{
    // The range tests depend on how the format ids are numbered. An id that matches none of them
    // is named BC7.
    if (format <= PvrPixelFormat::Pvrtc1_4bppRgba)
        return QStringLiteral("PVRTC1");
    if (format == PvrPixelFormat::Pvrtc2_2bpp || format == PvrPixelFormat::Pvrtc2_4bpp)
        return QStringLiteral("PVRTC2");
    if (format == PvrPixelFormat::Etc1)
        return QStringLiteral("ETC1");
    if (format >= PvrPixelFormat::Etc2Rgb && format <= PvrPixelFormat::Etc2RgbA1)
        return QStringLiteral("ETC2");
    if (format >= PvrPixelFormat::Astc4x4 && format <= PvrPixelFormat::Astc12x12)
        return QStringLiteral("ASTC");
    if (format == PvrPixelFormat::BasisEtc1s || format == PvrPixelFormat::BasisUastc)
        return QStringLiteral("Basis Universal");
    return QStringLiteral("BC7");
}

// Scales the field under a contiguous mask to 0..255 with rounding; -1 means the mask is empty,
// which callers turn into 0 for colours and 255 for alpha. With mask 0x7E0 a field of 32 gives (32
// * 255 + 31) / 63 = 130. The 64-bit product is needed for wide masks.
int maskValue(quint32 pixel, quint32 mask)
{
    if (!mask)
        return -1;
    const int shift = std::countr_zero(mask);
    const quint32 max = mask >> shift;
    return int((quint64((pixel & mask) >> shift) * 255 + max / 2) / max);
}

} // namespace

bool DdsFile::looksLike(const QByteArray& bytes)
{
    return bytes.startsWith("DDS ");
}

namespace {

// What the header says of a file's texture and of how its uncompressed pixels are stored.
struct Header
{
    PvrTextureData texture;  // data empty; uncompressed pixels as the RGBA 8:8:8:8 they become
    quint32 flags = 0;
    quint32 masks[4] = {};
    int bytesPerPixel = 0;  // of uncompressed pixels as stored; 0 for blocks
};

// The 128 bytes of the header; the stream is left behind them.
Header readFixedHeader(TextureStream& stream, QByteArray* header)
{
    QByteArray magic(4, Qt::Uninitialized);
    // Cut to the bytes really read, so a file shorter than four bytes fails the magic test instead
    // of matching uninitialised memory.
    magic.truncate(qsizetype(stream.readUpTo(magic.data(), 4)));
    if (!DdsFile::looksLike(magic))
        throw Error(QStringLiteral("not a DDS file"));
    *header = magic + stream.read(HeaderSize - 4);
    // Offsets count from the start of the file, magic included.
    const auto u32 = [header](qint64 offset) { return qFromLittleEndian<quint32>(header->constData() + offset); };
    // The sizes that the header and its pixel format part state for themselves; both are fixed.
    if (u32(4) != 124 || u32(76) != 32)
        throw Error(QStringLiteral("invalid header"));
    // The mip count is read only when its flag is set; otherwise the field may hold anything and
    // one level is assumed.
    const quint32 height = u32(12), width = u32(16), depth = u32(24), mips = (u32(8) & MipMapCount) ? u32(28) : 1;
    if (width == 0 || height == 0 || depth > 1 || (u32(112) & 0x200))  // no volumes, no cube maps
        throw Error(QStringLiteral("only 2D textures are supported"));
    ImageAllocationLimit::check(stream.path(), width, height);
    // Multiplied in 64 bits so the product cannot wrap before the comparison.
    if (quint64(width) * height > quint64(PvrTextureData::MaxPixels))
        throw Error(QStringLiteral("Out of memory."));
    Header h;
    PvrTextureData& t = h.texture;
    t.width = int(width);
    t.height = int(height);
    t.colourSpace = PvrTextureData::Linear;
    // Levels down to 1x1 at most; a count of 0 is written by some tools for a single level.
    if (mips > quint32(std::bit_width(std::max(width, height))))
        throw Error(QStringLiteral("invalid mip count"));
    // For 256 x 64 the largest count accepted is bit_width(256) = 9, from 256 down to 1. A count
    // of 0 becomes 1.
    t.mipLevels = int(std::max(mips, 1u));
    h.flags = u32(80);
    // Red, green, blue and alpha masks, at bytes 92, 96, 100 and 104.
    for (int c = 0; c < 4; ++c)
        h.masks[c] = u32(92 + 4 * c);
    return h;
}

// The whole header, with the DX10 extension where there is one; the stream is left at the
// first level.
Header readHeader(TextureStream& stream)
{
    QByteArray header;
    Header h = readFixedHeader(stream, &header);
    PvrTextureData& t = h.texture;
    const quint32 code = qFromLittleEndian<quint32>(header.constData() + 84);
    const quint32 bits = qFromLittleEndian<quint32>(header.constData() + 88);
    // With a four-character code the bit count and masks are not used, and bytesPerPixel stays 0.
    // That includes the 32-bit DX10 formats, whose bytes are passed on without widening.
    if (h.flags & FourCc) {
        if (code == fourCc("DX10")) {
            // All 20 bytes must be taken, though three of the five words are used, because the
            // pixel data starts right after them.
            const QByteArray extension = stream.read(20);
            const auto u32 = [&extension](qint64 offset) { return qFromLittleEndian<quint32>(extension.constData() + offset); };
            const quint32 dxgi = u32(0), dimension = u32(4), arraySize = u32(12);
            // Dimension 3 is a 2D texture. An array size of 0 is accepted like 1.
            if (dimension != 3 || arraySize > 1)
                throw Error(QStringLiteral("only 2D textures are supported"));
            switch (dxgi) {
            case 28: case 29: t.pixelFormat = PvrPixelFormat::Rgba8888; break;
            case 87: case 91: t.pixelFormat = PvrPixelFormat::Bgra8888; break;
            case 71: case 72: t.pixelFormat = PvrPixelFormat::Dxt1; break;
            case 74: case 75: t.pixelFormat = PvrPixelFormat::Dxt3; break;
            case 77: case 78: t.pixelFormat = PvrPixelFormat::Dxt5; break;
            case 97: case 98: case 99: t.pixelFormat = PvrPixelFormat::Bc7; break;
            default: throw Error(QStringLiteral("unsupported DXGI format %1").arg(dxgi));
            }
            // The sRGB variants among the formats above. The older four-character codes say
            // nothing of colour space and stay linear.
            if (dxgi == 29 || dxgi == 91 || dxgi == 72 || dxgi == 75 || dxgi == 78 || dxgi == 99)
                t.colourSpace = PvrTextureData::Srgb;
        } else if (code == fourCc("DXT1")) {
            t.pixelFormat = PvrPixelFormat::Dxt1;
        } else if (code == fourCc("DXT3")) {
            t.pixelFormat = PvrPixelFormat::Dxt3;
        } else if (code == fourCc("DXT5")) {
            t.pixelFormat = PvrPixelFormat::Dxt5;
        } else {
            throw Error(QStringLiteral("unsupported compression"));
        }
        return h;
    }
    // Whole bytes up to 32 bits are required because widenToRgba gathers each pixel into one
    // 32-bit word.
    if (!(h.flags & (Rgb | Alpha | Luminance)) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        throw Error(QStringLiteral("unsupported pixel format"));
    h.bytesPerPixel = int(bits / 8);
    t.pixelFormat = PvrPixelFormat::Rgba8888;
    return h;
}

// The bytes of all levels as stored.
qint64 storedSize(const Header& h)
{
    // totalSize counts widened pixels of 4 bytes, so a quarter of it is the pixel count: a single
    // 2 x 2 level at 24 bits is 16 / 4 * 3 = 12 bytes.
    return h.bytesPerPixel ? h.texture.totalSize() / 4 * h.bytesPerPixel : h.texture.totalSize();
}

// Widens the stored uncompressed pixels at the start of pixels to RGBA in place, width a row.
void widenToRgba(const Header& h, uchar* pixels, int width, int height)
{
    const bool alphaOnly = (h.flags & Alpha) && !(h.flags & (Rgb | Luminance));
    PvrPixelFormat::widenInPlace(pixels, width, height, qint64(width) * h.bytesPerPixel, h.bytesPerPixel,
                                 [&h, alphaOnly](const uchar* src, uchar* dst) {
        // Stored pixels are little-endian, and the masks apply to the word assembled here.
        quint32 pixel = 0;
        for (int b = 0; b < h.bytesPerPixel; ++b)
            pixel |= quint32(src[b]) << (8 * b);
        // The alpha mask counts only when the flags announce alpha; otherwise, or with an empty
        // mask, the pixel is opaque.
        const int alpha = (h.flags & (AlphaPixels | Alpha)) ? maskValue(pixel, h.masks[3]) : -1;
        if (alphaOnly) {
            dst[0] = dst[1] = dst[2] = 0;
        } else if (h.flags & Luminance) {
            // Luminance has its mask in the red slot and is copied to all three colours.
            dst[0] = dst[1] = dst[2] = uchar(std::max(0, maskValue(pixel, h.masks[0])));
        } else {
            for (int c = 0; c < 3; ++c)
                dst[c] = uchar(std::max(0, maskValue(pixel, h.masks[c])));
        }
        dst[3] = uchar(alpha < 0 ? 255 : alpha);
    });
}

} // namespace

QImage DdsFile::decode(TextureStream& stream)
{
    const Header h = readHeader(stream);
    const PvrTextureData& t = h.texture;
    // Asks for the bytes of all levels, although just the first is decoded, and does so before the
    // image is allocated.
    stream.require(storedSize(h));
    if (!h.bytesPerPixel)
        return PvrPixelFormat::decode(t.pixelFormat, stream, t.width, t.height, t.colourSpace == PvrTextureData::Srgb);
    QImage image(t.width, t.height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw Error(QStringLiteral("Out of memory."));
    // The stored pixels are no wider than the final 4 bytes, so they fit at the front of the
    // image's own buffer and no second one is needed.
    stream.read(reinterpret_cast<char*>(image.bits()), qint64(t.width) * t.height * h.bytesPerPixel);
    widenToRgba(h, image.bits(), t.width, t.height);
    return image;
}

// The pixel format is not examined, so a size can come back for a file that decode refuses.
QSize DdsFile::readSize(TextureStream& stream)
{
    QByteArray header;
    const Header h = readFixedHeader(stream, &header);
    return {h.texture.width, h.texture.height};
}

PvrTextureData DdsFile::parse(const QByteArray& bytes)
{
    TextureDeviceStream stream(bytes, QString());
    const Header h = readHeader(stream);
    PvrTextureData t = h.texture;
    const qint64 stored = storedSize(h);
    if (!h.bytesPerPixel) {
        t.data = stream.read(stored);
        return t;
    }
    // Levels follow each other without padding, so all their pixels convert as one run.
    stream.require(stored);
    // The pixels of all levels together, passed to widenToRgba as the width of a single row.
    const qint64 pixels = t.totalSize() / 4;
    t.data = QByteArray(qsizetype(pixels * 4), Qt::Uninitialized);
    stream.read(t.data.data(), stored);
    widenToRgba(h, reinterpret_cast<uchar*>(t.data.data()), int(pixels), 1);
    return t;
}

QByteArray DdsFile::serialize(const PvrTextureData& source)
{
    // RGB and RGBA bytes are stored in the B, G, R(, A) order that every DDS reader knows; readers
    // that ignore the masks take 24- and 32-bit pixels that way.
    PvrTextureData t = source;
    // Swaps bytes 0 and 2 of each pixel across all levels, working on the copy so that source
    // stays as it was. An incomplete pixel at the end is left alone.
    if (t.pixelFormat == PvrPixelFormat::Rgba8888 || t.pixelFormat == PvrPixelFormat::Rgb888) {
        const bool alpha = t.pixelFormat == PvrPixelFormat::Rgba8888;
        const int bytes = alpha ? 4 : 3;
        t.pixelFormat = alpha ? PvrPixelFormat::Bgra8888 : Bgr888;
        for (qsizetype i = 0; i + bytes - 1 < t.data.size(); i += bytes)
            std::swap(t.data[i], t.data[i + 2]);
    }
    // Our 16-bit words keep alpha in the lowest bits, which ImageMagick and others refuse: turning
    // each word right by alpha's width gives the same channels with alpha on top.
    for (const AlphaOnTop& layout : alphaOnTop) {
        if (t.pixelFormat != layout.from)
            continue;
        t.pixelFormat = layout.to;
        for (qsizetype i = 0; i + 1 < t.data.size(); i += 2) {
            const quint16 word = qFromLittleEndian<quint16>(t.data.constData() + i);
            // With 4 bits of alpha the word 0x1234 becomes 0x0123 | 0x4000 = 0x4123. The cast
            // drops the bits shifted beyond 16.
            qToLittleEndian(quint16((word >> layout.alphaBits) | (word << (16 - layout.alphaBits))), t.data.data() + i);
        }
    }
    quint32 pfFlags = 0, code = 0, bits = 0;
    quint32 masks[4] = {};
    const bool compressed = !PvrPixelFormat::isGeneric(t.pixelFormat);
    // No DX10 extension is written, so compressed data is limited to the three formats that have a
    // code of their own here.
    if (compressed) {
        if (t.pixelFormat == PvrPixelFormat::Dxt1)
            code = fourCc("DXT1");
        else if (t.pixelFormat == PvrPixelFormat::Dxt3)
            code = fourCc("DXT3");
        else if (t.pixelFormat == PvrPixelFormat::Dxt5)
            code = fourCc("DXT5");
        else
            throw Error(QStringLiteral("DDS files cannot hold %1 textures").arg(formatFamily(t.pixelFormat)));
        pfFlags = FourCc;
    } else {
        // In an uncompressed format's id the low four bytes are channel letters in order and the
        // high four bytes their widths in bits; a zero letter ends the list. This pass sums the
        // widths and notes whether all channels are 8 bits wide.
        int total = 0, count = 0;
        bool bytewise = true;
        for (; count < 4 && ((t.pixelFormat >> (8 * count)) & 0xFF); ++count) {
            const int b = int((t.pixelFormat >> (32 + 8 * count)) & 0xFF);
            total += b;
            bytewise = bytewise && b == 8;
        }
        // Channels of 8 bits lie in memory order, so the first gets the lowest byte of the
        // little-endian word. Packed words put the first channel on top: for Argb1555 shift falls
        // from 16 to 15 for alpha, mask 0x8000, then to 10 for red, mask 0x7C00.
        int shift = total, byteShift = 0;
        for (int c = 0; c < count; ++c) {
            const char channel = char((t.pixelFormat >> (8 * c)) & 0xFF);
            const int b = int((t.pixelFormat >> (32 + 8 * c)) & 0xFF);
            shift -= b;
            const quint32 mask = ((1u << b) - 1) << (bytewise ? byteShift : shift);
            byteShift += 8;
            switch (channel) {
            case 'r': masks[0] = mask, pfFlags |= Rgb; break;
            case 'g': masks[1] = mask, pfFlags |= Rgb; break;
            case 'b': masks[2] = mask, pfFlags |= Rgb; break;
            case 'l': masks[0] = mask, pfFlags |= Luminance; break;
            // Any letter other than r, g, b and l is stored as alpha.
            default: masks[3] = mask, pfFlags |= AlphaPixels; break;
            }
        }
        // A texture with neither colour nor luminance is marked alpha-only, which replaces
        // AlphaPixels; widenToRgba reads this flag back as black with alpha.
        if (!(pfFlags & (Rgb | Luminance)))
            pfFlags = Alpha;
        bits = quint32(total);
    }
    const bool mipmapped = t.mipLevels > 1;
    // Compressed data states the size of its whole first level, uncompressed data the bytes of one
    // row. The flags written below must say which of the two it is.
    const quint32 pitch = compressed ? quint32(t.levelSize(0)) : quint32(t.width) * (bits / 8);
    QByteArray out("DDS ");
    append32(out, 124);
    append32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (compressed ? 0x80000 : 0x8) | (mipmapped ? MipMapCount : 0));
    append32(out, quint32(t.height));
    append32(out, quint32(t.width));
    append32(out, pitch);
    append32(out, 0);
    append32(out, quint32(t.mipLevels));
    // Reserved space that brings the header to byte 76, where the pixel format part begins.
    out.append(QByteArray(44, '\0'));
    append32(out, 32);
    append32(out, pfFlags);
    append32(out, code);
    append32(out, bits);
    for (quint32 mask : masks)
        append32(out, mask);
    append32(out, Texture | (mipmapped ? Complex | MipMap : 0));
    // The remaining caps and a reserved word, which complete the 128 bytes. Zeros here also mark
    // the texture as no cube map for readFixedHeader.
    out.append(QByteArray(16, '\0'));
    // Bytes beyond the declared levels are not written.
    return out + t.data.left(qsizetype(t.totalSize()));
}

} // namespace QtUniversalImageLoader
