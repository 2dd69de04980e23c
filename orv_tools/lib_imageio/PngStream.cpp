#include "PngStream.h"

#include "Error.h"

#include <zlib.h>

namespace QtUniversalImageLoader {

void writeAll(QIODevice* device, const QByteArray& bytes)
{
    // A write that stores only part of the bytes reports no reason; the next one, which stores
    // nothing, carries the system's reason (a full disk, a size limit) in the error string.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = device->write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            throw Error(QStringLiteral("%1: %2").arg(QStringLiteral("Failed to write file"), device->errorString()));
        done += written;
    }
}

void writeSignature(QIODevice* device)
{
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    writeAll(device, QByteArray::fromRawData(signature, 8));
}

void writeChunk(QIODevice* device, const char type[4], const QByteArray& data)
{
    QByteArray chunk;
    chunk.reserve(data.size() + 12);
    appendBigEndian32(chunk, uint32_t(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size()));
    appendBigEndian32(chunk, uint32_t(crc));
    writeAll(device, chunk);
}

void appendBigEndian32(QByteArray& bytes, uint32_t value)
{
    bytes.append(char(value >> 24));
    bytes.append(char(value >> 16));
    bytes.append(char(value >> 8));
    bytes.append(char(value));
}

} // namespace QtUniversalImageLoader
