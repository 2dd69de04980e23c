/*
 * Turns the first mip level of a KTX2 file into a .basis file without re-encoding. toBasisFile
 * parses the container, then fills a Content with views of the codebooks and slices: etc1sContent
 * does this for BasisLZ, and UASTC blocks are taken directly or after zstd. The body is laid out
 * next, because the descriptors and header need its offsets, and the checksums come last. The
 * views borrow from the input or from Content::inflated, so both must stay alive and unchanged
 * until the body is copied.
 */
#include "BasisKtx2Rewrapper.h"

#include "Error.h"
#include "KtxContainer.h"

#include <QtEndian>

#include <zstd.h>

#include <algorithm>
#include <cstdint>

namespace QtUniversalImageLoader {

namespace {

// Byte sizes of packed records: the last slice field, two bytes at offset 21, ends exactly at 23.
constexpr int BasisHeaderSize = 77;
constexpr int SliceDescSize = 23;
constexpr int GlobalHeaderSize = 20;  // of the BasisLZ global data, before the image descriptors
constexpr int ImageDescSize = 20;
// .basis header flags and slice flags.
constexpr quint32 Etc1sFlag = 1, HasAlphaSlicesFlag = 4, SrgbFlag = 16, SliceHasAlpha = 1;
// UASTC sample channels that carry alpha: RGBA and RRRG.
constexpr quint32 UastcRgba = 3, UastcRrrg = 5;
constexpr qsizetype MaxCodebookBytes = (1 << 24) - 1;  // 3-byte size fields

Error invalid(const char* reason)
{
    return Error(QString::fromLatin1(reason));
}

// The checked view of a part of a buffer.
QByteArrayView part(QByteArrayView bytes, quint64 offset, quint64 length)
{
    // Comparing the length with what is left avoids a sum that could wrap: offset 8 plus length
    // 2^64 - 4 would come to 4 and pass.
    if (offset > quint64(bytes.size()) || length > quint64(bytes.size()) - offset)
        throw invalid("truncated file");
    return bytes.sliced(qsizetype(offset), qsizetype(length));
}

quint32 u32(QByteArrayView bytes, quint64 offset)
{
    return qFromLittleEndian<quint32>(part(bytes, offset, 4).constData());
}

quint64 u64(QByteArrayView bytes, quint64 offset)
{
    return qFromLittleEndian<quint64>(part(bytes, offset, 8).constData());
}

// basisu's CRC-16 (polynomial 0x1021, start and end inverted).
quint16 crc16(QByteArrayView bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        // Folding the nibbles and shifting replaces eight single-bit steps. For one zero byte, q
        // is 0xFF, k is 0xF0, crc becomes 0xE1F0 and the result is 0x1E0F.
        const quint16 q = quint16(uchar(c) ^ (crc >> 8));
        const quint16 k = quint16((q >> 4) ^ q);
        crc = quint16(((crc << 8) ^ k) ^ (k << 5) ^ (k << 12));
    }
    return quint16(~crc);
}

// Writes the low bytes first and silently drops higher bits, so callers must check ranges
// beforehand; out must already reach offset + bytes.
void putLe(QByteArray& out, qsizetype offset, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}

struct Slice
{
    QByteArrayView data;
    bool alpha = false;
};

struct Content
{
    bool etc1s = false;
    bool alpha = false;
    QByteArrayView endpoints, selectors, tables;
    quint32 endpointCount = 0, selectorCount = 0;
    QList<Slice> slices;
    QByteArray inflated;  // owns UASTC blocks that were zstd-compressed
};

// Finds the parts through the supercompression global data, whose offset and length stand at bytes
// 64 and 72 of the KTX2 header.
Content etc1sContent(QByteArrayView ktx2, QByteArrayView level0)
{
    Content c;
    c.etc1s = true;
    const QByteArrayView global = part(ktx2, u64(ktx2, 64), u64(ktx2, 72));
    // A KTX2 level count of 0 asks the loader to generate mipmaps; one level is still stored, with
    // one descriptor.
    const quint32 levels = std::max<quint32>(1, u32(ktx2, 40));
    c.endpointCount = qFromLittleEndian<quint16>(part(global, 0, 2).constData());
    c.selectorCount = qFromLittleEndian<quint16>(part(global, 2, 2).constData());
    // Held in 64 bits so that the sums below cannot wrap before part() checks them.
    const quint64 endpointsLength = u32(global, 4), selectorsLength = u32(global, 8), tablesLength = u32(global, 12);
    // One image descriptor per level of a single 2D texture, level 0 first; the codebooks follow.
    const quint64 codebooks = GlobalHeaderSize + quint64(levels) * ImageDescSize;
    // With three levels the endpoints start at 20 + 3 * 20 = 80, and selectors and tables follow
    // without gaps.
    c.endpoints = part(global, codebooks, endpointsLength);
    c.selectors = part(global, codebooks + endpointsLength, selectorsLength);
    c.tables = part(global, codebooks + endpointsLength + selectorsLength, tablesLength);
    // Slice offsets count from the start of the level's data, not from the file or the global
    // data.
    c.slices.append({part(level0, u32(global, GlobalHeaderSize + 4), u32(global, GlobalHeaderSize + 8)), false});
    const quint32 alphaLength = u32(global, GlobalHeaderSize + 16);
    // A zero length means the image has no alpha slice; otherwise alpha follows colour in the
    // list, and so in the output.
    if (alphaLength > 0) {
        c.slices.append({part(level0, u32(global, GlobalHeaderSize + 12), alphaLength), true});
        c.alpha = true;
    }
    if (c.endpoints.size() > MaxCodebookBytes || c.selectors.size() > MaxCodebookBytes)
        throw invalid("codebooks too large for a .basis file");
    return c;
}

} // namespace

QByteArray BasisKtx2Rewrapper::toBasisFile(const QByteArray& ktx2)
{
    const KtxContainer k = KtxContainer::parse(ktx2);
    if (k.version != 2 || k.layout().kind != KtxContainer::Kind::Basis)
        throw invalid("not Basis Universal content");
    // Dimensions go into 2-byte fields. The block counts then fit too: 65535 pixels make 16384
    // blocks.
    if (k.width > 0xFFFF || k.height > 0xFFFF)
        throw invalid("too large for a .basis file");
    // Rounds up to whole 4x4 blocks: a width of 5 gives (5 + 3) / 4 = 2.
    const quint32 blocksAcross = quint32(k.width + 3) / 4, blocksDown = quint32(k.height + 3) / 4;
    // The level index starts at byte 80 and its first entry is level 0, wherever that level's data
    // lies.
    const QByteArrayView level0 = part(ktx2, u64(ktx2, 80), u64(ktx2, 88));
    const QByteArrayView dfd = part(ktx2, u32(ktx2, 48), u32(ktx2, 52));

    Content c;
    if (k.supercompression == KtxContainer::BasisLzScheme) {
        c = etc1sContent(ktx2, level0);
    } else if (k.colourModel == KtxContainer::UastcColourModel) {
        // A UASTC block takes 16 bytes, so a 5x5 image needs 2 * 2 * 16 = 64.
        const qint64 expected = qint64(blocksAcross) * blocksDown * 16;
        QByteArrayView blocks = level0;
        if (k.supercompression == KtxContainer::ZstdScheme) {
            c.inflated = QByteArray(qsizetype(expected), Qt::Uninitialized);
            const size_t result = ZSTD_decompress(c.inflated.data(), size_t(expected), level0.constData(), size_t(level0.size()));
            // A shorter result must fail as well, since the rest of the buffer would be
            // uninitialised.
            if (ZSTD_isError(result) || result != size_t(expected))
                throw invalid("zstd decompression failed");
            blocks = c.inflated;
        }
        if (blocks.size() != expected)
            throw invalid("UASTC level of the wrong size");
        // The sample follows the 4-byte total size and the 24-byte block header; the low four bits
        // of its top byte name the channel.
        const quint32 channel = (u32(dfd, 28) >> 24) & 0xF;  // the first sample's channel
        c.alpha = channel == UastcRgba || channel == UastcRrrg;
        // UASTC blocks hold colour and alpha together, so alpha is a flag on the single slice.
        c.slices.append({blocks, c.alpha});
    } else {
        throw invalid("unsupported Basis Universal content");
    }
    // The third byte of this descriptor word is the transfer function, where 2 means sRGB.
    const bool srgb = ((u32(dfd, 12) >> 16) & 0xFF) == 2;

    // Header, slice descriptors, codebooks and tables, then the slices.
    const qsizetype slicesAt = BasisHeaderSize + SliceDescSize * c.slices.size();
    QByteArray body;
    body.append(c.endpoints.toByteArray()).append(c.selectors.toByteArray()).append(c.tables.toByteArray());
    QList<qsizetype> sliceOffsets;
    for (const Slice& s : c.slices) {
        // Offsets count from the start of the file and are taken before the slice is appended. The
        // codebooks begin at slicesAt: with two slices, 77 + 2 * 23 = 123.
        sliceOffsets.append(slicesAt + body.size());
        body.append(s.data.toByteArray());
    }
    QByteArray out(slicesAt, '\0');
    out += body;
    if (out.size() > qsizetype(UINT32_MAX))
        throw invalid("too large for a .basis file");
    // Bytes 0 to 3 of each descriptor keep their zero fill, which denotes image 0, level 0.
    for (qsizetype i = 0; i < c.slices.size(); ++i) {
        const qsizetype d = BasisHeaderSize + SliceDescSize * i;
        putLe(out, d + 4, c.slices[i].alpha ? SliceHasAlpha : 0, 1);
        putLe(out, d + 5, quint64(k.width), 2);
        putLe(out, d + 7, quint64(k.height), 2);
        putLe(out, d + 9, blocksAcross, 2);
        putLe(out, d + 11, blocksDown, 2);
        putLe(out, d + 13, quint64(sliceOffsets[i]), 4);
        putLe(out, d + 17, quint64(c.slices[i].data.size()), 4);
        putLe(out, d + 21, crc16(c.slices[i].data), 2);
    }
    out[0] = 's';
    out[1] = 'B';
    putLe(out, 2, 0x13, 2);
    putLe(out, 4, BasisHeaderSize, 2);
    putLe(out, 8, quint64(out.size() - BasisHeaderSize), 4);
    putLe(out, 14, quint64(c.slices.size()), 3);
    putLe(out, 17, 1, 3);
    putLe(out, 20, c.etc1s ? 0 : 1, 1);
    putLe(out, 21, (c.etc1s ? Etc1sFlag : 0) | (c.alpha ? HasAlphaSlicesFlag : 0) | (srgb ? SrgbFlag : 0), 2);
    // For UASTC these codebook fields stay zero.
    if (c.etc1s) {
        putLe(out, 39, c.endpointCount, 2);
        putLe(out, 41, quint64(slicesAt), 4);
        putLe(out, 45, quint64(c.endpoints.size()), 3);
        putLe(out, 48, c.selectorCount, 2);
        putLe(out, 50, quint64(slicesAt + c.endpoints.size()), 4);
        putLe(out, 54, quint64(c.selectors.size()), 3);
        putLe(out, 57, quint64(slicesAt + c.endpoints.size() + c.selectors.size()), 4);
        putLe(out, 61, quint64(c.tables.size()), 4);
    }
    putLe(out, 65, BasisHeaderSize, 4);
    // The data checksum must be written before the header checksum, which covers bytes 8 to 76 and
    // thus this field. Any header field set later would invalidate the file.
    putLe(out, 12, crc16(QByteArrayView(out).sliced(BasisHeaderSize)), 2);
    putLe(out, 6, crc16(QByteArrayView(out).sliced(8, BasisHeaderSize - 8)), 2);
    return out;
}

} // namespace QtUniversalImageLoader
