/*
 * Converts between PVR version 3 bytes and a PvrTextureData record. Both stream readers start with
 * the same fixed-header step, which rejects a wrong version, shape or pixel count; readSize stops
 * there, while readHeader walks the metadata up to the first level. parse builds on readHeader and
 * then reads as many bytes as the levels add up to. serialize writes the same field order back.
 */
#include "PvrV3File.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "TextureDeviceStream.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

constexpr quint32 Version = 0x03525650;  // "PVR" 3
constexpr quint32 OrientationKey = 3;
constexpr int HeaderSize = 52;

void append32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

bool PvrV3File::looksLike(const QByteArray& bytes)
{
    return bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == Version;
}

namespace {

// The 52 bytes of the header; *metaSize receives the length of the metadata that follows.
PvrTextureData readFixedHeader(TextureStream& stream, quint32* metaSize)
{
    QByteArray header(4, Qt::Uninitialized);
    header.truncate(qsizetype(stream.readUpTo(header.data(), 4)));
    // The version is tested before the other 48 bytes are read, so input of fewer than four bytes
    // is reported as not being a PVR file.
    if (!PvrV3File::looksLike(header))
        throw Error(QStringLiteral("not a PVR file"));
    header += stream.read(HeaderSize - 4);
    const auto u32 = [&header](qint64 offset) { return qFromLittleEndian<quint32>(header.constData() + offset); };
    PvrTextureData t;
    t.premultiplied = (u32(4) & 0x02) != 0;
    t.pixelFormat = qFromLittleEndian<quint64>(header.constData() + 8);
    t.colourSpace = u32(16) == 1 ? PvrTextureData::Srgb : PvrTextureData::Linear;
    t.channelType = int(u32(20) & 0xFF);
    const quint32 height = u32(24), width = u32(28), depth = u32(32), surfaces = u32(36), faces = u32(40);
    const quint32 mips = u32(44);
    if (depth > 1 || surfaces > 1 || faces > 1)
        throw Error(QStringLiteral("only 2D textures are supported"));
    // At most 32 mips keeps the largest level index at 31, a valid shift for the int sides in
    // PvrTextureData::levelSize.
    if (width == 0 || height == 0 || mips == 0 || mips > 32)
        throw Error(QStringLiteral("invalid dimensions"));
    ImageAllocationLimit::check(stream.path(), width, height);
    // The product is taken in 64 bits, as 65536 x 65536 would wrap to 0 in 32. With both sides
    // nonzero, the limit also makes each fit an int.
    if (quint64(width) * height > quint64(PvrTextureData::MaxPixels))
        throw Error(QStringLiteral("Out of memory."));
    t.width = int(width);
    t.height = int(height);
    t.mipLevels = int(mips);
    *metaSize = u32(48);
    return t;
}

} // namespace

PvrTextureData PvrV3File::readHeader(TextureStream& stream)
{
    quint32 metaSize = 0;
    PvrTextureData t = readFixedHeader(stream, &metaSize);
    stream.require(metaSize);
    qint64 left = metaSize;
    // A block starts with 12 bytes: owner, key and payload size. A shorter tail cannot hold one
    // and is skipped after the loop.
    while (left >= 12) {
        const QByteArray block = stream.read(12);
        const quint32 fourCc = qFromLittleEndian<quint32>(block.constData());
        const quint32 key = qFromLittleEndian<quint32>(block.constData() + 4);
        const quint32 size = qFromLittleEndian<quint32>(block.constData() + 8);
        // Keeps a block inside the declared metadata, so left never goes negative.
        if (size > left - 12)
            throw Error(QStringLiteral("invalid metadata"));
        qint64 unread = size;
        if (fourCc == Version && key == OrientationKey && size >= 3) {
            t.orientation = stream.read(3);
            unread -= 3;
        }
        // Skips what was not consumed, so the next block starts in the right place: a 3-byte
        // orientation leaves 0, an unknown block its whole payload.
        stream.skip(unread);
        left -= 12 + qint64(size);
    }
    stream.skip(left);
    if (t.totalSize() < 0)
        throw Error(QStringLiteral("unsupported pixel format"));
    return t;
}

QSize PvrV3File::readSize(TextureStream& stream)
{
    quint32 metaSize = 0;
    const PvrTextureData t = readFixedHeader(stream, &metaSize);
    return {t.width, t.height};
}

PvrTextureData PvrV3File::parse(const QByteArray& bytes)
{
    TextureDeviceStream stream(bytes, QString());
    PvrTextureData t = readHeader(stream);
    t.data = stream.read(t.totalSize());
    return t;
}

QByteArray PvrV3File::serialize(const PvrTextureData& t)
{
    QByteArray meta;
    if (!t.orientation.isEmpty()) {
        append32(meta, Version);
        append32(meta, OrientationKey);
        append32(meta, quint32(t.orientation.size()));
        meta += t.orientation;
    }
    QByteArray out;
    append32(out, Version);
    append32(out, t.premultiplied ? 0x02 : 0);
    // Low half first, which matches the single 64-bit little-endian read at offset 8.
    append32(out, quint32(t.pixelFormat));
    append32(out, quint32(t.pixelFormat >> 32));
    // Height comes before width, as in the reader; the three ones are depth, surfaces and faces.
    // The metadata size is 0 without an orientation and 12 + 3 = 15 with three axis bytes.
    for (quint32 v : {quint32(t.colourSpace), quint32(t.channelType), quint32(t.height), quint32(t.width), 1u, 1u, 1u,
                      quint32(t.mipLevels), quint32(meta.size())})
        append32(out, v);
    return out + meta + t.data;
}

} // namespace QtUniversalImageLoader
