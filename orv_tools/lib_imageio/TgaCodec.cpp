/*
 * Converts between Targa bytes and QImage. Decoding parses the 18 header bytes, refuses layouts it
 * cannot read, compares the declared pixel count with the bytes present, and only then allocates
 * the image and fills it pixel by pixel. The raw loop reads without bounds checks of its own, so
 * it depends on the size check having passed; the run-length loop tests the remaining bytes as it
 * goes. Encoding writes a single fixed layout, uncompressed true colour.
 */
#include "TgaCodec.h"

#include "ImageAllocationLimit.h"

#include <cstring>

namespace {

constexpr int HeaderSize = TgaCodec::HeaderSize;

// Targa stores its 16-bit fields low byte first: the bytes 0x2c 0x01 give 44 + 256 = 300.
int le16(const uchar* p)
{
    return p[0] | (p[1] << 8);
}

// The header fields widened to int, so that later arithmetic needs no casts from bytes. Nothing is
// validated here; checkLayout decides which combinations are readable.
struct TgaHeader
{
    int idLength = 0;
    int colorMapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int descriptor = 0;

    // Reads up to p[17] without a length check, so the caller must have made sure of HeaderSize
    // bytes.
    explicit TgaHeader(const uchar* p)
        : idLength(p[0]), colorMapType(p[1]), imageType(p[2]), mapFirst(le16(p + 3)), mapLength(le16(p + 5)),
          mapEntryBits(p[7]), width(le16(p + 12)), height(le16(p + 14)), pixelBits(p[16]), descriptor(p[17])
    {
    }

    bool rle() const { return imageType >= 9; }
    // Run-length types are the raw types plus 8, so the low three bits give the shared kind: 9, 10
    // and 11 become 1, 2 and 3.
    int baseType() const { return imageType & 7; }
    // Rounds up to whole bytes, so 15-bit pixels take 2 bytes like 16-bit ones.
    int bytesPerPixel() const { return (pixelBits + 7) / 8; }
    // Counts a declared colour map even when the image type does not use it, because its bytes
    // still lie before the pixels. 256 entries of 24 bits take 768 bytes.
    int mapBytes() const { return colorMapType == 1 ? mapLength * ((mapEntryBits + 7) / 8) : 0; }
    QString declared() const { return QtUniversalImageLoader::ImageDataErrors::declaredPixels(width, height); }
};

// One colour value of 15/16, 24 or 32 bits, as ARGB.
QRgb colorValue(const uchar* p, int bits, bool withAlpha)
{
    switch (bits) {
    case 15:
    case 16: {
        const int v = le16(p);
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Repeats the top bits of each 5-bit channel in the low ones, so the full range is
        // reached: 31 becomes 248 | 7 = 255, and 0 stays 0. The 16th bit is ignored, and the
        // result is opaque.
        return qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    case 24:
        return qRgb(p[2], p[1], p[0]);
    default:
        return qRgba(p[2], p[1], p[0], withAlpha ? p[3] : 255);
    }
}

// Accepts just the depths that PixelDecoder handles. Its switches end in default branches that do
// not report an unknown depth, so a type or depth added here needs a matching branch there.
DecodeResult checkLayout(const TgaHeader& h)
{
    if (h.width == 0 || h.height == 0)
        return DecodeResult::damaged(h.declared());
    if (h.colorMapType > 1)
        return DecodeResult::damaged(QStringLiteral("colour map type %1").arg(h.colorMapType));
    const auto bits = [](int count) { return DecodeResult::unsupported(QStringLiteral("%1 bits a pixel").arg(count)); };
    switch (h.imageType) {
    case 1:
    case 9:
        if (h.colorMapType != 1 || h.mapLength == 0)
            return DecodeResult::damaged(QStringLiteral("a colour-mapped image without a colour map"));
        if (h.pixelBits != 8)
            return bits(h.pixelBits);
        // Tested for colour-mapped types alone, since other images skip the map without decoding
        // its entries.
        if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
            return DecodeResult::unsupported(QStringLiteral("%1 bits a colour map entry").arg(h.mapEntryBits));
        return {};
    case 2:
    case 10:
        if (h.pixelBits != 15 && h.pixelBits != 16 && h.pixelBits != 24 && h.pixelBits != 32)
            return bits(h.pixelBits);
        return {};
    case 3:
    case 11:
        if (h.pixelBits != 8 && h.pixelBits != 16)
            return bits(h.pixelBits);
        return {};
    default:
        return DecodeResult::unsupported(QStringLiteral("image type %1").arg(h.imageType));
    }
}

// Turns one stored pixel into ARGB for the raw and the run-length path alike. It keeps a reference
// to the header and a pointer into the file's bytes, so both must outlive it. The caller
// guarantees bytesPerPixel() readable bytes at p.
class PixelDecoder
{
public:
    PixelDecoder(const TgaHeader& header, const uchar* palette, bool withAlpha)
        : m_header(header), m_palette(palette), m_withAlpha(withAlpha)
    {
    }

    // Returns false for an index outside the colour map.
    bool decode(const uchar* p, QRgb* out) const
    {
        switch (m_header.baseType()) {
        case 1: {
            // The map may start at an index other than 0: with mapFirst 16, pixel value 20 picks
            // entry 4, and value 10 gives -6 and is refused.
            const int index = p[0] - m_header.mapFirst;
            if (index < 0 || index >= m_header.mapLength)
                return false;
            const int entryBytes = (m_header.mapEntryBits + 7) / 8;
            *out = colorValue(m_palette + index * entryBytes, m_header.mapEntryBits, m_withAlpha);
            return true;
        }
        case 3:
            *out = qRgba(p[0], p[0], p[0], m_header.pixelBits == 16 && m_withAlpha ? p[1] : 255);
            return true;
        default:
            *out = colorValue(p, m_header.pixelBits, m_withAlpha);
            return true;
        }
    }

private:
    const TgaHeader& m_header;
    const uchar* m_palette;
    bool m_withAlpha;
};

} // namespace

namespace {

// Refuses sizes the file cannot hold before anything is allocated: a run packet covers at most
// 128 pixels.
DecodeResult endsAfter(const TgaHeader& h, qint64 pixels)
{
    return DecodeResult::truncated(QStringLiteral("%1, the file ends after %2 of them").arg(h.declared()).arg(pixels));
}

DecodeResult checkPixelData(const TgaHeader& h, qint64 fileSize)
{
    // Negative when the file ends within the id or the colour map. Both tests below then fail too,
    // since zero sizes were refused earlier, so passing them also proves that the whole map is
    // present.
    const qint64 dataBytes = fileSize - (qint64(HeaderSize) + h.idLength + h.mapBytes());
    const qint64 pixels = qint64(h.width) * h.height;
    const int bpp = h.bytesPerPixel();
    // The least a run-length file can need is one packet for each 128 pixels, rounded up: 300
    // pixels of 3 bytes need 3 packets of 1 + 3 bytes, 12 in all. Passing this does not prove the
    // data complete, so the decoding loop still checks for its end.
    if (h.rle() && dataBytes < (pixels + 127) / 128 * (1 + bpp))
        return DecodeResult::truncated(h.declared() + QStringLiteral(", more than the run-length data can hold"));
    // The 64-bit pixel count keeps the product from overflowing: 65535 x 65535 pixels of 4 bytes
    // exceed 32 bits.
    if (!h.rle() && dataBytes < pixels * bpp)
        return endsAfter(h, qMax<qint64>(0, dataBytes) / bpp);
    return {};
}

} // namespace

DecodeResult TgaCodec::readHeader(const QByteArray& header, QSize* size)
{
    if (header.size() < HeaderSize)
        return DecodeResult::cutHeader(HeaderSize);
    const TgaHeader h(reinterpret_cast<const uchar*>(header.constData()));
    const DecodeResult layout = checkLayout(h);
    // The size is written on success alone; after a refusal the caller's value is untouched.
    if (layout.ok())
        *size = QSize(h.width, h.height);
    return layout;
}

// The output image is assigned only after the last pixel, so a failure midway leaves the caller's
// image as it was.
DecodeResult TgaCodec::decode(const QByteArray& data, QImage* image)
{
    QSize size;
    const DecodeResult header = readHeader(data, &size);
    if (!header.ok())
        return header;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const TgaHeader h(bytes);
    const DecodeResult held = checkPixelData(h, data.size());
    if (!held.ok())
        return held;
    const qint64 pixelOffset = qint64(HeaderSize) + h.idLength + h.mapBytes();
    const qint64 pixels = qint64(h.width) * h.height;
    const int bpp = h.bytesPerPixel();
    if (ImageAllocationLimit::exceeded(h.width, h.height))
        return DecodeResult::tooLarge();

    // For colour-mapped files the depth of the map entries decides about alpha, not the 8-bit
    // index. Grey files have alpha when a second byte follows the grey value.
    const int entryBits = h.baseType() == 1 ? h.mapEntryBits : h.pixelBits;
    const bool withAlpha = (entryBits == 32 || (h.baseType() == 3 && h.pixelBits == 16));
    QImage result(h.width, h.height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return DecodeResult::outOfMemory();

    const PixelDecoder decoder(h, bytes + HeaderSize + h.idLength, withAlpha);
    const DecodeResult badIndex = DecodeResult::damaged(QStringLiteral("a colour index beyond the colour map"));
    // These two descriptor bits give the origin. With neither set, the first stored pixel is the
    // bottom left one.
    const bool rightToLeft = h.descriptor & 0x10;
    const bool topToBottom = h.descriptor & 0x20;
    const uchar* in = bytes + pixelOffset;
    const uchar* end = bytes + data.size();
    int runLeft = 0;
    bool runIsRepeat = false;
    QRgb runColor = 0;
    // Counts pixels in file order across the whole image instead of row by row, so a run may
    // continue from one row into the next. Packet pixels beyond the last one are left unread.
    for (qint64 i = 0; i < pixels; ++i) {
        QRgb color;
        if (!h.rle()) {
            if (!decoder.decode(in, &color))
                return badIndex;
            in += bpp;
        } else {
            if (runLeft == 0) {
                if (in >= end)
                    return endsAfter(h, i);
                // The top bit tells a repeated colour from literal pixels, and the low seven bits
                // hold the length less one: 0x83 repeats one colour 4 times, 0x02 precedes 3
                // literal pixels.
                runIsRepeat = *in & 0x80;
                runLeft = (*in & 0x7f) + 1;
                ++in;
                // A repeated colour is decoded once, when its packet starts; literal pixels are
                // decoded one at a time below.
                if (runIsRepeat) {
                    if (end - in < bpp)
                        return endsAfter(h, i);
                    if (!decoder.decode(in, &runColor))
                        return badIndex;
                    in += bpp;
                }
            }
            if (runIsRepeat) {
                color = runColor;
            } else {
                if (end - in < bpp)
                    return endsAfter(h, i);
                if (!decoder.decode(in, &color))
                    return badIndex;
                in += bpp;
            }
            --runLeft;
        }
        const int row = int(i / h.width);
        const int column = int(i % h.width);
        const int x = rightToLeft ? h.width - 1 - column : column;
        // In a bottom-up file of height 10, stored row 0 lands in image row 9.
        const int y = topToBottom ? row : h.height - 1 - row;
        reinterpret_cast<QRgb*>(result.scanLine(y))[x] = color;
    }
    *image = result;
    return {};
}

QByteArray TgaCodec::encode(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    // Gives both cases 32-bit QRgb rows, which the loop below relies on when it casts the scan
    // lines.
    const QImage argb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int bpp = alpha ? 4 : 3;
    QByteArray out;
    out.reserve(HeaderSize + qsizetype(argb.width()) * argb.height() * bpp);
    // The zeroed fields declare no id and no colour map, so the pixels follow the header directly.
    uchar header[HeaderSize] = {};
    header[2] = 2;
    header[12] = uchar(argb.width() & 0xff);
    header[13] = uchar(argb.width() >> 8);
    header[14] = uchar(argb.height() & 0xff);
    header[15] = uchar(argb.height() >> 8);
    header[16] = uchar(bpp * 8);
    // 0x20 marks rows as running top to bottom, matching the loop, and the low bits declare 8
    // alpha bits where there are any.
    header[17] = uchar(0x20 | (alpha ? 8 : 0));
    out.append(reinterpret_cast<const char*>(header), HeaderSize);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Targa stores blue first, the order in which colorValue reads it back.
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            if (alpha)
                out.append(char(qAlpha(row[x])));
        }
    }
    return out;
}
