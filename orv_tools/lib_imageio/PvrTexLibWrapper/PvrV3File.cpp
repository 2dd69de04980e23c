#include "PvrV3File.h"

#include "Error.h"
#include "ImageAllocationLimit.h"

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

PvrTextureData PvrV3File::parse(const QByteArray& bytes)
{
    PvrTextureData t = readHeader(bytes);
    const auto u32 = [&bytes](qint64 offset) { return qFromLittleEndian<quint32>(bytes.constData() + offset); };
    const quint32 metaSize = u32(48);
    if (metaSize > quint64(bytes.size() - HeaderSize))
        throw Error(QStringLiteral("truncated file"));
    for (qint64 at = HeaderSize; at + 12 <= HeaderSize + qint64(metaSize);) {
        const quint32 fourCc = u32(at), key = u32(at + 4), size = u32(at + 8);
        if (size > quint64(HeaderSize + metaSize - at - 12))
            throw Error(QStringLiteral("invalid metadata"));
        if (fourCc == Version && key == OrientationKey && size >= 3)
            t.orientation = bytes.mid(at + 12, 3);
        at += 12 + qint64(size);
    }
    const qint64 total = t.totalSize();
    const qint64 dataOffset = HeaderSize + qint64(metaSize);
    if (total < 0)
        throw Error(QStringLiteral("unsupported pixel format"));
    if (bytes.size() - dataOffset < total)
        throw Error(QStringLiteral("truncated file"));
    t.data = bytes.mid(dataOffset, qsizetype(total));
    return t;
}

qint64 PvrV3File::declaredLength(const QByteArray& head, const QString& path)
{
    if (head.size() >= HeaderSize && looksLike(head))
        ImageAllocationLimit::check(path, qFromLittleEndian<quint32>(head.constData() + 28),
                                    qFromLittleEndian<quint32>(head.constData() + 24));
    const PvrTextureData t = readHeader(head);
    const qint64 total = t.totalSize();
    if (total < 0)
        throw Error(QStringLiteral("unsupported pixel format"));
    return HeaderSize + qint64(qFromLittleEndian<quint32>(head.constData() + 48)) + total;
}

PvrTextureData PvrV3File::readHeader(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || !looksLike(bytes))
        throw Error(QStringLiteral("not a PVR file"));
    const auto u32 = [&bytes](qint64 offset) { return qFromLittleEndian<quint32>(bytes.constData() + offset); };
    PvrTextureData t;
    t.premultiplied = (u32(4) & 0x02) != 0;
    t.pixelFormat = qFromLittleEndian<quint64>(bytes.constData() + 8);
    t.colourSpace = u32(16) == 1 ? PvrTextureData::Srgb : PvrTextureData::Linear;
    t.channelType = int(u32(20) & 0xFF);
    const quint32 height = u32(24), width = u32(28), depth = u32(32), surfaces = u32(36), faces = u32(40);
    const quint32 mips = u32(44);
    if (depth > 1 || surfaces > 1 || faces > 1)
        throw Error(QStringLiteral("only 2D textures are supported"));
    if (width == 0 || height == 0 || mips == 0 || mips > 32)
        throw Error(QStringLiteral("invalid dimensions"));
    if (quint64(width) * height > quint64(PvrTextureData::MaxPixels))
        throw Error(QStringLiteral("Out of memory."));
    t.width = int(width);
    t.height = int(height);
    t.mipLevels = int(mips);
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
    append32(out, quint32(t.pixelFormat));
    append32(out, quint32(t.pixelFormat >> 32));
    for (quint32 v : {quint32(t.colourSpace), quint32(t.channelType), quint32(t.height), quint32(t.width), 1u, 1u, 1u,
                      quint32(t.mipLevels), quint32(meta.size())})
        append32(out, v);
    return out + meta + t.data;
}

} // namespace QtUniversalImageLoader
