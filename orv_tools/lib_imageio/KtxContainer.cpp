/*
 * Reads and writes KTX 1 and KTX 2 files that hold a single 2D texture, of which only the first
 * level is kept. readHeader takes the formats, dimensions and key/value data and leaves the stream
 * at the level, where readLevel must follow; parse does both for a file in memory and compares the
 * sizes. layout() translates the GL or Vulkan format number into block dimensions and a PVR pixel
 * format, and the size computations and the KTX 2 descriptor rest on it. serialize goes the other
 * way from the same fields. Malformed input throws Error.
 */
#include "KtxContainer.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "KtxFormatTable.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "TextureDeviceStream.h"
#include "ZstdTextureStream.h"

#include <QtEndian>

#include <zstd.h>

#include <algorithm>
#include <limits>

namespace QtUniversalImageLoader {

namespace {

// Both identifiers are 12 bytes long and differ only in their two digits; readFixedHeader relies
// on the equal length when it reads one and compares it with both.
const QByteArray ktx1Identifier("\xABKTX 11\xBB\r\n\x1A\n", 12);
const QByteArray ktx2Identifier("\xABKTX 20\xBB\r\n\x1A\n", 12);

constexpr int ZstdLevel = 18;
// The order is that of the ASTC constants in GL, Vulkan and PvrPixelFormat, which are turned into
// an index by subtraction: 0x93B4 - 0x93B0 = 4 is 6 x 6. Reordering the rows would give formats
// the wrong block size.
constexpr int astcBlocks[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                                   {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

// Bounds-checked little- or big-endian reads of an untrusted buffer.
class Reader
{
public:
    // A view, not the array: GCC cannot tell that an empty QByteArray's shared buffer is never read
    // past require(), and warns about it in optimised builds.
    Reader(QByteArrayView bytes, bool bigEndian = false) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    quint32 u32(qint64 offset) const
    {
        require(offset, 4);
        const char* p = m_bytes.constData() + offset;
        return m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    // Little-endian whatever the reader was set to: 64-bit fields are read only from the KTX 2
    // level index, which has that order.
    quint64 u64(qint64 offset) const
    {
        require(offset, 8);
        return qFromLittleEndian<quint64>(m_bytes.constData() + offset);
    }
    QByteArray bytes(quint64 offset, quint64 length) const
    {
        // Written as a subtraction because offset + length could wrap around in 64 bits; the first
        // test keeps the difference from going below zero.
        if (offset > quint64(m_bytes.size()) || length > quint64(m_bytes.size()) - offset)
            throw Error(QStringLiteral("truncated file"));
        return m_bytes.sliced(qsizetype(offset), qsizetype(length)).toByteArray();
    }

private:
    void require(qint64 offset, qint64 length) const
    {
        if (offset < 0 || offset + length > m_bytes.size())
            throw Error(QStringLiteral("truncated file"));
    }

    // The view owns nothing, so the bytes must live as long as the reader. A temporary is good
    // only within the expression that creates it.
    QByteArrayView m_bytes;
    bool m_bigEndian;
};

// Each entry is a 32-bit length, then the key, a zero byte and the value, padded to four bytes.
// Values keep a closing zero byte if they have one. A repeated key keeps its last value, and fewer
// than four bytes at the end are ignored.
QMap<QByteArray, QByteArray> parseKeyValues(const QByteArray& data, bool bigEndian)
{
    QMap<QByteArray, QByteArray> result;
    const Reader reader(data, bigEndian);
    qint64 offset = 0;
    while (offset + 4 <= data.size()) {
        const quint32 length = reader.u32(offset);
        const QByteArray entry = reader.bytes(quint64(offset) + 4, length);
        const qsizetype zero = entry.indexOf('\0');
        // Refuses an entry without a zero byte (-1) as well as one with an empty key (0); an entry
        // of length 0 is the first case.
        if (zero <= 0)
            throw Error(QStringLiteral("invalid key/value data"));
        result.insert(entry.left(zero), entry.mid(zero + 1));
        // The length excludes the padding: an entry of 11 bytes advances by 4 + 12 = 16. Missing
        // padding after the last entry does no harm, as the loop then just ends.
        offset += 4 + ((qint64(length) + 3) & ~qint64(3));
    }
    return result;
}

void appendLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendLe64(QByteArray& out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

void padTo(QByteArray& out, qint64 alignment)
{
    while (out.size() % alignment)
        out.append('\0');
}

// QMap iterates in key order, and KTX 2 wants its entries sorted by key.
QByteArray serializeKeyValues(const QMap<QByteArray, QByteArray>& keyValues)
{
    QByteArray out;
    for (auto it = keyValues.cbegin(); it != keyValues.cend(); ++it) {
        const QByteArray entry = it.key() + '\0' + it.value();
        appendLe32(out, quint32(entry.size()));
        out += entry;
        // Padding counts from the start of out, which is right because every entry begins at a
        // multiple of four.
        padTo(out, 4);
    }
    return out;
}

// One channel, or one part of a compressed block, in the data format descriptor. The bit length is
// the true one and is lowered by one only when written; channel 15 is alpha, and upper is the
// stored value that stands for 1.0.
struct Sample
{
    int bitOffset, bitLength, channel;
    quint32 upper;
};

// Samples of a PVR pixel format in KtxFormatTable: uncompressed channels (the first channel in
// the highest bits of a packed word, or one byte each), or the blocks of BC1 with alpha and BC3.
QList<Sample> pvrPixelSamples(quint64 format, int* model)
{
    if (format == PvrPixelFormat::Dxt1) {
        *model = 128;  // BC1A
        return {{0, 64, 1, 0xFFFFFFFFu}};
    }
    if (format == PvrPixelFormat::Dxt5) {
        *model = 130;  // BC3
        return {{0, 64, 15, 0xFFFFFFFFu}, {64, 64, 0, 0xFFFFFFFFu}};
    }
    const KtxFormatTable::Entry* entry = KtxFormatTable::byPvrFormat(format);
    // Swizzled formats are described as the R8 or R8G8 they are stored as.
    const bool swizzled = entry && entry->swizzle[0] != '\0';
    int count = 0, total = 0;
    // The low four bytes of the format hold the channel letters and the high four their bit
    // counts; the first empty letter ends the list. "rgb" with 5, 6 and 5 bits gives count 3 and
    // total 16.
    for (; count < 4 && ((format >> (8 * count)) & 0xFF); ++count)
        total += int((format >> (32 + 8 * count)) & 0xFF);
    const bool bytewise = total == 8 * count;
    QList<Sample> samples;
    int shift = total;
    for (int c = 0; c < count; ++c) {
        const int bits = int((format >> (32 + 8 * c)) & 0xFF);
        // Walks down from the highest bit: for 5, 6 and 5 bits the shifts are 11, 5 and 0, and the
        // upper values 31, 63 and 31.
        shift -= bits;
        int channel = c;
        if (!swizzled) {
            switch (char((format >> (8 * c)) & 0xFF)) {
            case 'r': case 'l': channel = 0; break;
            case 'g': channel = 1; break;
            case 'b': channel = 2; break;
            default: channel = 15; break;
            }
        }
        samples.append({bytewise ? 8 * c : shift, bits, channel, (1u << bits) - 1});
    }
    // The descriptor lists its samples by rising bit offset, while packed words were gathered from
    // the top down.
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.bitOffset < b.bitOffset; });
    return samples;
}

// The basic block of a Khronos data format descriptor for the layouts this code writes.
QByteArray dataFormatDescriptor(const KtxContainer::Layout& layout, quint32 vkFormat, bool premultiplied)
{
    QList<Sample> samples;
    int model = 1;  // RGBSDA
    // Formats 37 and 41 share the Rgba8 layout, so only the number tells that 41 holds integers,
    // for which 1 and not 255 stands for one.
    const bool integer = vkFormat == 41;
    switch (layout.kind) {
    case KtxContainer::Kind::Rgba8:
        samples = {{0, 8, 0, integer ? 1u : 255u}, {8, 8, 1, integer ? 1u : 255u}, {16, 8, 2, integer ? 1u : 255u},
                   {24, 8, 15, integer ? 1u : 255u}};
        break;
    case KtxContainer::Kind::Rgb8:
        samples = {{0, 8, 0, 255u}, {8, 8, 1, 255u}, {16, 8, 2, 255u}};
        break;
    case KtxContainer::Kind::Etc2Rgb:
        model = 161;
        samples = {{0, 64, 2, 0xFFFFFFFFu}};
        break;
    case KtxContainer::Kind::Etc2Rgba:
        model = 161;
        // The alpha half comes first in the 16-byte block, the colour half in bits 64 to 127.
        samples = {{0, 64, 15, 0xFFFFFFFFu}, {64, 64, 2, 0xFFFFFFFFu}};
        break;
    case KtxContainer::Kind::Astc:
        model = KtxContainer::AstcColourModel;
        samples = {{0, 128, 0, 0xFFFFFFFFu}};
        break;
    case KtxContainer::Kind::PvrPixels:
        samples = pvrPixelSamples(layout.pvrFormat, &model);
        break;
    case KtxContainer::Kind::Pvrtc1:
    case KtxContainer::Kind::Pvrtc2:
        model = layout.kind == KtxContainer::Kind::Pvrtc1 ? KtxContainer::PvrtcColourModel : KtxContainer::Pvrtc2ColourModel;
        samples = {{0, 64, 0, 0xFFFFFFFFu}};
        break;
    default:
        // Etc2RgbA1 and Basis, among others, end here, so serialize cannot write them as KTX 2.
        throw Error(QStringLiteral("no data format descriptor for Vulkan format %1").arg(vkFormat));
    }
    QByteArray block;
    // 24 bytes of fixed fields and 16 for each sample: 88 for the four channels of Rgba8.
    const quint32 blockSize = 24 + 16 * quint32(samples.size());
    appendLe32(block, 0);  // Khronos vendor, basic descriptor type
    appendLe32(block, 2 | blockSize << 16);
    const quint32 transfer = layout.srgb ? 2 : 1;
    // readKtx2Rest takes the colour model from bits 0 to 7 and the premultiplied flag from bit 24
    // of this word, so both sides must keep the same positions.
    appendLe32(block, quint32(model) | 1u << 8 | transfer << 16 | quint32(premultiplied ? 1 : 0) << 24);
    // Block dimensions are stored less one: 4 x 4 becomes 0x0303, and a single pixel 0.
    appendLe32(block, quint32(layout.blockWidth - 1) | quint32(layout.blockHeight - 1) << 8);
    appendLe32(block, quint32(layout.blockBytes));
    appendLe32(block, 0);
    for (const Sample& s : samples) {
        // Alpha of an sRGB format stays linear.
        const quint32 linear = layout.srgb && s.channel == 15 && model == 1 ? 0x10 : 0;
        // The bit length is stored less one, too. Alpha of an sRGB Rgba8 gives 24 | 7 << 16 | 0x1F
        // << 24 = 0x1F070018.
        appendLe32(block, quint32(s.bitOffset) | quint32(s.bitLength - 1) << 16 |
                              (quint32(s.channel) | linear) << 24);
        appendLe32(block, 0);
        appendLe32(block, 0);
        appendLe32(block, s.upper);
    }
    QByteArray out;
    // The total counts its own four bytes: 92 for Rgba8.
    appendLe32(out, quint32(block.size() + 4));
    return out + block;
}

// Both header sizes include the 12 bytes of the identifier. The level index of KTX 2 follows its
// header with one entry per level.
constexpr qint64 Ktx1HeaderSize = 64, Ktx2HeaderSize = 80, LevelIndexEntrySize = 24;
constexpr quint32 LittleEndian = 0x04030201u, BigEndian = 0x01020304u;

// Checked where the header is read, before any size is computed from the dimensions.
void requireDecodable(const KtxContainer& k, const QString& path)
{
    ImageAllocationLimit::check(path, k.width, k.height);
    // A fixed cap that holds in addition to the configurable limit. The product is taken in 64
    // bits, since 65536 x 65536 would overflow an int.
    if (qint64(k.width) * k.height > KtxContainer::MaxPixels)
        throw Error(QStringLiteral("Out of memory"));
}

// The identifier, formats and dimensions; the stream is left behind the fixed part of the
// header, which *header receives.
KtxContainer readFixedHeader(TextureStream& stream, QByteArray* header)
{
    // readUpTo accepts a short file: fewer than 12 bytes match neither identifier and are reported
    // as no KTX file.
    QByteArray identifier(ktx1Identifier.size(), Qt::Uninitialized);
    identifier.truncate(qsizetype(stream.readUpTo(identifier.data(), identifier.size())));
    KtxContainer k;
    if (identifier == ktx1Identifier)
        k.version = 1;
    else if (identifier != ktx2Identifier)
        throw Error(QStringLiteral("not a KTX file"));
    *header = identifier + stream.read((k.version == 1 ? Ktx1HeaderSize : Ktx2HeaderSize) - identifier.size());
    if (k.version == 1) {
        // Read as little-endian whatever the file's order is, so that the value found tells which
        // order the other fields have.
        const quint32 endianness = Reader(*header).u32(12);
        if (endianness != LittleEndian && endianness != BigEndian)
            throw Error(QStringLiteral("invalid endianness"));
        const Reader r(*header, endianness == BigEndian);
        k.glType = r.u32(16);
        k.glTypeSize = r.u32(20);
        k.glFormat = r.u32(24);
        k.glInternalFormat = r.u32(28);
        k.glBaseInternalFormat = r.u32(32);
        const quint32 width = r.u32(36), height = r.u32(40), depth = r.u32(44);
        const quint32 arrays = r.u32(48), faces = r.u32(52);
        // 0 and 1 both mean a plain 2D texture for depth and array size, whereas the face count
        // has to be 1.
        if (depth > 1 || arrays > 1 || faces != 1)
            throw Error(QStringLiteral("only 2D textures are supported"));
        // The upper bound keeps the conversion to int below from changing the value.
        if (width == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
            throw Error(QStringLiteral("invalid dimensions"));
        k.width = int(width);
        // KTX 1 states height 0 for a one-dimensional texture, which is read as a single row.
        k.height = int(std::max<quint32>(height, 1));
    } else {
        const Reader r(*header);
        k.vkFormat = r.u32(12);
        // The level count at offset 40 is passed over, as only the first level is ever read.
        const quint32 width = r.u32(20), height = r.u32(24), depth = r.u32(28);
        const quint32 layers = r.u32(32), faces = r.u32(36);
        k.supercompression = r.u32(44);
        if (depth > 1 || layers > 1 || faces != 1)
            throw Error(QStringLiteral("only 2D textures are supported"));
        // Unlike in KTX 1, height 0 is refused here.
        if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
            throw Error(QStringLiteral("invalid dimensions"));
        k.width = int(width);
        k.height = int(height);
    }
    // Both versions pass through here, so readHeader and readSize refuse the same dimensions.
    requireDecodable(k, stream.path());
    return k;
}

void readKtx1Rest(KtxContainer& k, const QByteArray& header, TextureStream& stream)
{
    // What follows the fixed header is the key/value data, whose length is at offset 60, then the
    // 32-bit size of the level. Afterwards the stream stands at the first pixel.
    const bool bigEndian = Reader(header).u32(12) == BigEndian;
    const Reader r(header, bigEndian);
    k.keyValues = parseKeyValues(stream.read(r.u32(60)), bigEndian);
    k.storedLevelSize = Reader(stream.read(4), bigEndian).u32(0);
    // Texels of big-endian files are swapped in units of glTypeSize.
    if (bigEndian && (k.glTypeSize == 2 || k.glTypeSize == 4))
        k.byteSwapUnit = int(k.glTypeSize);
}

// Offsets count from origin, where the file starts in the stream.
void readKtx2Rest(KtxContainer& k, const QByteArray& header, TextureStream& stream, qint64 origin)
{
    // The index directly follows the fixed header and its first entry is the largest level, so it
    // has to be read before any seek.
    const QByteArray index = stream.read(LevelIndexEntrySize);
    const Reader r(header);
    // The descriptor and the key/value data in the order they are stored in; a stream that
    // holds them the other way round is started again for the second.
    struct Part
    {
        quint32 offset, length;
        QByteArray* bytes;
    };
    QByteArray dfd, keyValues;
    Part parts[] = {{r.u32(48), r.u32(52), &dfd}, {r.u32(56), r.u32(60), &keyValues}};
    if (parts[1].offset < parts[0].offset)
        std::swap(parts[0], parts[1]);
    for (const Part& part : parts) {
        // An absent part may carry offset 0; seeking there would send the stream back for nothing.
        if (part.length == 0)
            continue;
        stream.seek(origin + part.offset);
        *part.bytes = stream.read(part.length);
    }
    // 16 bytes reach to the end of the word with the colour model. With a shorter descriptor both
    // fields keep their defaults.
    if (dfd.size() >= 16) {
        const quint32 word = Reader(dfd).u32(12);
        k.colourModel = word & 0xFF;
        k.premultiplied = (word >> 24) & 1;
    }
    // Has to precede the calls to layout() below, which look at the colour model and at the
    // "KTXswizzle" text to choose the format.
    k.keyValues = parseKeyValues(keyValues, false);
    const Reader level(index);
    const quint64 offset = level.u64(0), length = level.u64(8), inflated = level.u64(16);
    if (k.supercompression == KtxContainer::ZstdScheme && k.layout().kind != KtxContainer::Kind::Basis) {
        // The stated inflated size must equal the one computed from the dimensions, because
        // readLevel inflates exactly that much. An unknown format gives -1 and is refused as well.
        const qint64 expected = k.expectedLevelSize();
        if (expected < 0 || inflated != quint64(expected))
            throw Error(QStringLiteral("invalid supercompressed level"));
    } else if (k.supercompression != KtxContainer::NoSupercompression && k.supercompression != KtxContainer::ZstdScheme
               && k.supercompression != KtxContainer::BasisLzScheme) {
        throw Error(QStringLiteral("unsupported supercompression scheme %1").arg(k.supercompression));
    }
    // After this, origin + offset cannot overflow, and readLevel can convert the length to qint64
    // without loss.
    if (offset > quint64(std::numeric_limits<qint64>::max() - origin) || length > quint64(std::numeric_limits<qint64>::max()))
        throw Error(QStringLiteral("invalid level index"));
    stream.seek(origin + qint64(offset));
    k.storedLevelSize = length;
}

} // namespace

namespace {

constexpr quint32 GlBgra = 0x80E1;

KtxContainer::Layout tableLayout(const KtxFormatTable::Entry* entry, quint32 format, int version)
{
    if (!entry)
        return {};
    const bool srgb = KtxFormatTable::isSrgb(*entry, format, version);
    // Generic formats are handled pixel by pixel, the others in blocks of 4 x 4. The bytes per
    // block come from levelSize of a single pixel or block, so the table need not state them.
    const quint64 f = entry->pvrFormat;
    if (PvrPixelFormat::isGeneric(f))
        return {KtxContainer::Kind::PvrPixels, 1, 1, int(PvrPixelFormat::levelSize(f, 1, 1)), srgb, f};
    return {KtxContainer::Kind::PvrPixels, 4, 4, int(PvrPixelFormat::levelSize(f, 4, 4)), srgb, f};
}

// The pixel format of the PVR texture layer that decodes a layout.
KtxContainer::Layout withPvrFormat(KtxContainer::Layout l)
{
    using Kind = KtxContainer::Kind;
    switch (l.kind) {
    case Kind::Rgba8: l.pvrFormat = PvrPixelFormat::Rgba8888; break;
    case Kind::Rgb8: l.pvrFormat = PvrPixelFormat::Rgb888; break;
    case Kind::Etc1: l.pvrFormat = PvrPixelFormat::Etc1; break;
    case Kind::Etc2Rgb: l.pvrFormat = PvrPixelFormat::Etc2Rgb; break;
    case Kind::Etc2RgbA1: l.pvrFormat = PvrPixelFormat::Etc2RgbA1; break;
    case Kind::Etc2Rgba: l.pvrFormat = PvrPixelFormat::Etc2Rgba; break;
    // Both kinds of block take 8 bytes, so the width tells the density: 64 bits over 8 x 4 pixels
    // are 2 bits each, over 4 x 4 pixels 4 bits.
    case Kind::Pvrtc1: l.pvrFormat = l.blockWidth == 8 ? PvrPixelFormat::Pvrtc1_2bppRgba : PvrPixelFormat::Pvrtc1_4bppRgba; break;
    case Kind::Pvrtc2: l.pvrFormat = l.blockWidth == 8 ? PvrPixelFormat::Pvrtc2_2bpp : PvrPixelFormat::Pvrtc2_4bpp; break;
    case Kind::Astc:
        for (quint64 i = 0; i < std::size(astcBlocks); ++i) {
            if (astcBlocks[i][0] == l.blockWidth && astcBlocks[i][1] == l.blockHeight)
                l.pvrFormat = PvrPixelFormat::Astc4x4 + i;
        }
        break;
    // PvrPixels layouts already carry their format from the table and pass through unchanged.
    default: break;
    }
    return l;
}

} // namespace

KtxContainer::Layout KtxContainer::layout() const
{
    // Computed anew from the fields at each call, so it follows any change to the version, the
    // formats, the colour model or the key/value data.
    return withPvrFormat(blockLayout());
}

KtxContainer::Layout KtxContainer::blockLayout() const
{
    const auto astc = [](int index, bool srgb) {
        return Layout{Kind::Astc, astcBlocks[index][0], astcBlocks[index][1], 16, srgb};
    };
    // KTX 1 is identified by its GL internal format and KTX 2 by its Vulkan format. Numbers not
    // listed here are looked up in KtxFormatTable, and an unknown one gives an empty layout.
    if (version == 1) {
        const quint32 f = glInternalFormat;
        // BGRA pixels share their internal formats with RGBA.
        if (glFormat == GlBgra)
            return tableLayout(KtxFormatTable::byGlFormat(f, glFormat), f, version);
        switch (f) {
        case 0x1908: case 0x8058: case 0x8D7C: return {Kind::Rgba8, 1, 1, 4, false};
        case 0x8C43: return {Kind::Rgba8, 1, 1, 4, true};
        case 0x1907: case 0x8051: return {Kind::Rgb8, 1, 1, 3, false};
        case 0x8C41: return {Kind::Rgb8, 1, 1, 3, true};
        case 0x8D64: return {Kind::Etc1, 4, 4, 8, false};
        case 0x9274: return {Kind::Etc2Rgb, 4, 4, 8, false};
        case 0x9275: return {Kind::Etc2Rgb, 4, 4, 8, true};
        case 0x9276: return {Kind::Etc2RgbA1, 4, 4, 8, false};
        case 0x9277: return {Kind::Etc2RgbA1, 4, 4, 8, true};
        case 0x9278: return {Kind::Etc2Rgba, 4, 4, 16, false};
        case 0x9279: return {Kind::Etc2Rgba, 4, 4, 16, true};
        // The RGB and RGBA variants have the same blocks and share a layout; withPvrFormat then
        // picks the RGBA format for both.
        case 0x8C00: case 0x8C02: return {Kind::Pvrtc1, 4, 4, 8, false};
        case 0x8C01: case 0x8C03: return {Kind::Pvrtc1, 8, 4, 8, false};
        case 0x8A55: case 0x8A57: return {Kind::Pvrtc1, 4, 4, 8, true};
        case 0x8A54: case 0x8A56: return {Kind::Pvrtc1, 8, 4, 8, true};
        case 0x9137: return {Kind::Pvrtc2, 8, 4, 8, false};
        case 0x9138: return {Kind::Pvrtc2, 4, 4, 8, false};
        case 0x93F0: return {Kind::Pvrtc2, 8, 4, 8, true};
        case 0x93F1: return {Kind::Pvrtc2, 4, 4, 8, true};
        default:
            // Fourteen consecutive numbers, one for each row of astcBlocks; the sRGB variants
            // follow the same order from 0x93D0 on.
            if (f >= 0x93B0 && f <= 0x93BD)
                return astc(int(f - 0x93B0), false);
            if (f >= 0x93D0 && f <= 0x93DD)
                return astc(int(f - 0x93D0), true);
            return tableLayout(KtxFormatTable::byGlFormat(f, glFormat), f, version);
        }
    }
    switch (vkFormat) {
    case 37: case 41: return {Kind::Rgba8, 1, 1, 4, false};
    case 43: return {Kind::Rgba8, 1, 1, 4, true};
    case 23: return {Kind::Rgb8, 1, 1, 3, false};
    case 29: return {Kind::Rgb8, 1, 1, 3, true};
    case 147: return {Kind::Etc2Rgb, 4, 4, 8, false};
    case 148: return {Kind::Etc2Rgb, 4, 4, 8, true};
    case 149: return {Kind::Etc2RgbA1, 4, 4, 8, false};
    case 150: return {Kind::Etc2RgbA1, 4, 4, 8, true};
    case 151: return {Kind::Etc2Rgba, 4, 4, 16, false};
    case 152: return {Kind::Etc2Rgba, 4, 4, 16, true};
    case 0:
        // Vulkan has no number for Basis data, so the scheme or the colour model has to tell. The
        // block size stays 0, as the stored size does not follow from the dimensions.
        if (supercompression == BasisLzScheme || colourModel == Etc1sColourModel || colourModel == UastcColourModel)
            return {Kind::Basis, 4, 4, 0, false};
        return {};
    case 1000054000: case 1000054004: return {Kind::Pvrtc1, 8, 4, 8, vkFormat == 1000054004};
    case 1000054001: case 1000054005: return {Kind::Pvrtc1, 4, 4, 8, vkFormat == 1000054005};
    case 1000054002: case 1000054006: return {Kind::Pvrtc2, 8, 4, 8, vkFormat == 1000054006};
    case 1000054003: case 1000054007: return {Kind::Pvrtc2, 4, 4, 8, vkFormat == 1000054007};
    default:
        // Each block size has a linear and an sRGB number side by side: 170 - 157 = 13 gives row
        // 6, 8 x 6, and the odd remainder means sRGB.
        if (vkFormat >= 157 && vkFormat <= 184)
            return astc(int(vkFormat - 157) / 2, (vkFormat - 157) % 2 == 1);
        // The swizzle text goes along because one stored format, such as R8, can stand for several
        // PVR formats.
        return tableLayout(KtxFormatTable::byVkFormat(vkFormat, text("KTXswizzle")), vkFormat, version);
    }
}

qint64 KtxContainer::expectedLevelSize() const
{
    const Layout l = layout();
    // -1 tells callers that no size can be computed; it must not be used as a length.
    if (l.kind == Kind::Unknown || l.kind == Kind::Basis)
        return -1;
    // Partly filled blocks count in full: a width of 5 in blocks of 4 gives (5 + 3) / 4 = 2.
    qint64 across = (qint64(width) + l.blockWidth - 1) / l.blockWidth;
    qint64 down = (qint64(height) + l.blockHeight - 1) / l.blockHeight;
    if (l.kind == Kind::Pvrtc1) {
        // PVRTC1 stores at least 2 x 2 blocks, so a 4 x 4 image at 4 bits per pixel takes 32 bytes
        // and not 8.
        across = std::max<qint64>(across, 2);
        down = std::max<qint64>(down, 2);
    }
    if (l.blockWidth == 1 && version == 1)
        return ((across * l.blockBytes + 3) & ~qint64(3)) * down;  // KTX1 rows are 4-byte aligned
    return across * down * l.blockBytes;
}

QByteArray KtxContainer::packedLevel() const
{
    // Drops the row padding of KTX 1, so that callers get the same tight rows from both versions.
    // Needs a level0 of expectedLevelSize() bytes, as parse ensures, because the row copies do not
    // check it.
    const Layout l = layout();
    const qint64 rowBytes = qint64(width) * l.blockBytes, paddedRowBytes = (rowBytes + 3) & ~qint64(3);
    if (version != 1 || l.blockWidth != 1 || rowBytes == paddedRowBytes)
        return level0;
    QByteArray packed(qsizetype(rowBytes * height), Qt::Uninitialized);
    for (int y = 0; y < height; ++y)
        memcpy(packed.data() + y * rowBytes, level0.constData() + y * paddedRowBytes, size_t(rowBytes));
    return packed;
}

QByteArray KtxContainer::paddedRows(const QByteArray& packed, int width, int height, int bytesPerPixel)
{
    // The reverse of packedLevel, for filling level0 of a KTX 1 file: rows of 5 RGB pixels grow
    // from 15 to 16 bytes, the added ones zero. The input must hold height full rows.
    const qint64 rowBytes = qint64(width) * bytesPerPixel, paddedRowBytes = (rowBytes + 3) & ~qint64(3);
    if (rowBytes == paddedRowBytes)
        return packed;
    QByteArray padded(qsizetype(paddedRowBytes * height), '\0');
    for (int y = 0; y < height; ++y)
        memcpy(padded.data() + y * paddedRowBytes, packed.constData() + y * rowBytes, size_t(rowBytes));
    return padded;
}

KtxContainer KtxContainer::readHeader(TextureStream& stream)
{
    // KTX 2 offsets count from the start of the file, which need not be the start of the stream.
    const qint64 origin = stream.position();
    QByteArray header;
    KtxContainer k = readFixedHeader(stream, &header);
    if (k.version == 1)
        readKtx1Rest(k, header, stream);
    else
        readKtx2Rest(k, header, stream, origin);
    return k;
}

QSize KtxContainer::readSize(TextureStream& stream)
{
    QByteArray header;
    // Stops after the fixed header, so a file whose pixel format is unknown still has a size.
    const KtxContainer k = readFixedHeader(stream, &header);
    return {k.width, k.height};
}

void KtxContainer::readLevel(TextureStream& stream)
{
    // Basis data stays compressed in level0 and keeps its scheme, so whoever decodes it has to
    // inflate it.
    const bool inflate = supercompression == ZstdScheme && layout().kind != Kind::Basis;
    if (!inflate) {
        level0 = stream.read(qint64(storedLevelSize));
        // Turns big-endian texels round in place: with a unit of 4, the bytes 1 2 3 4 become 4 3 2
        // 1. An incomplete unit at the end stays as it is, and with a unit of 1 or less the loop
        // does not run.
        for (qsizetype i = 0; byteSwapUnit > 1 && i + byteSwapUnit <= level0.size(); i += byteSwapUnit)
            std::reverse(level0.begin() + i, level0.begin() + i + byteSwapUnit);
        return;
    }
    stream.require(qint64(storedLevelSize));
    ZstdTextureStream level(stream, qint64(storedLevelSize), expectedLevelSize());
    // The size is known to be valid here, since readKtx2Rest refused the level otherwise.
    level0 = level.read(expectedLevelSize());
    level.requireEnd();
    // level0 now holds plain data and the field has to say so. As a result serialize writes it
    // uncompressed unless the scheme is set again.
    supercompression = NoSupercompression;
}

KtxContainer KtxContainer::parse(const QByteArray& bytes)
{
    TextureDeviceStream stream(bytes, QString());
    KtxContainer k = readHeader(stream);
    k.readLevel(stream);
    const qint64 expected = k.expectedLevelSize();
    // Unknown and Basis layouts give -1 and are accepted with whatever size was stored.
    if (expected >= 0 && k.level0.size() != expected)
        throw Error(QStringLiteral("level size %1 does not match the dimensions (%2 expected)")
                        .arg(k.level0.size())
                        .arg(expected));
    return k;
}

QByteArray KtxContainer::serialize() const
{
    // level0 must hold plain data in the layout of the version: rows padded to four bytes for KTX
    // 1, tight rows for KTX 2.
    const QByteArray kv = serializeKeyValues(keyValues);
    QByteArray out;
    if (version == 1) {
        out = ktx1Identifier;
        // Thirteen words complete the 64-byte header. The order is always little-endian, which
        // also suits a file read as big-endian, as readLevel has already swapped its texels.
        for (quint32 v : {0x04030201u, glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat,
                          quint32(width), quint32(height), 0u, 0u, 1u, 1u, quint32(kv.size())})
            appendLe32(out, v);
        out += kv;
        // The size is that of the level alone; the padding added after it is not counted.
        appendLe32(out, quint32(level0.size()));
        out += level0;
        padTo(out, 4);
        return out;
    }
    const Layout l = layout();
    const QByteArray dfd = dataFormatDescriptor(l, vkFormat, premultiplied);
    QByteArray level = level0;
    const bool zstd = supercompression == ZstdScheme;
    if (zstd) {
        // The bound covers the worst case, so compression cannot run out of room; the surplus is
        // cut off afterwards.
        level.resize(qsizetype(ZSTD_compressBound(size_t(level0.size()))));
        const size_t size = ZSTD_compress(level.data(), size_t(level.size()), level0.constData(), size_t(level0.size()),
                                          ZstdLevel);
        if (ZSTD_isError(size))
            throw Error(QString::fromUtf8(ZSTD_getErrorName(size)));
        level.resize(qsizetype(size));
    }
    const quint32 dfdOffset = 80 + 24;
    // A descriptor is 28 bytes plus 16 per sample, a multiple of four, so the key/value data is
    // aligned without padding: 104 + 92 = 196 for Rgba8.
    const quint32 kvOffset = dfdOffset + quint32(dfd.size());
    qint64 levelOffset = kvOffset + kv.size();
    // Plain data must start at a multiple of both 4 and the block size: 3-byte pixels need 12, so
    // offset 188 moves up to 192. Compressed data may start anywhere.
    const qint64 alignment = zstd ? 1 : std::max(4, l.blockBytes % 4 == 0 ? l.blockBytes : 4 * l.blockBytes);
    levelOffset = (levelOffset + alignment - 1) / alignment * alignment;
    out = ktx2Identifier;
    for (quint32 v : {vkFormat, 1u, quint32(width), quint32(height), 0u, 0u, 1u, 1u, zstd ? quint32(ZstdScheme) : 0u,
                      dfdOffset, quint32(dfd.size()), kvOffset, quint32(kv.size())})
        appendLe32(out, v);
    // Two zeros for the absent global data of the supercompression bring the header to 80 bytes.
    // The three values after them are the level index up to byte 104, where dfdOffset points.
    appendLe64(out, 0);
    appendLe64(out, 0);
    appendLe64(out, quint64(levelOffset));
    appendLe64(out, quint64(level.size()));
    // The size before compression, which readKtx2Rest compares with the dimensions when it reads a
    // Zstd level.
    appendLe64(out, quint64(level0.size()));
    out += dfd;
    out += kv;
    // Fills the gap up to the aligned offset announced in the index; it may be empty.
    out.append(QByteArray(levelOffset - out.size(), '\0'));
    out += level;
    return out;
}

QByteArray KtxContainer::text(const QByteArray& key) const
{
    const auto it = keyValues.find(key);
    if (it == keyValues.end())
        return {};
    QByteArray value = *it;
    // Removes the single zero byte that closes a text value. A missing key and an empty text both
    // give an empty result.
    if (value.endsWith('\0'))
        value.chop(1);
    return value;
}

void KtxContainer::setText(const QByteArray& key, const QByteArray& value)
{
    // Adds the closing zero byte that text() removes, and replaces an earlier value of the same
    // key.
    keyValues.insert(key, value + '\0');
}

} // namespace QtUniversalImageLoader
