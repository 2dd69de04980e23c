/*
 * Supplies TextureStream with bytes from a seekable device, either an opened file or a buffer in
 * memory. The constructor decides which one m_device points to and fixes m_size; from then on both
 * kinds are read, skipped and restarted alike.
 */
#include "TextureDeviceStream.h"

#include "Error.h"
#include "ImageFileBytes.h"
#include "RegularFile.h"

#include <QFileInfo>

namespace QtUniversalImageLoader {

TextureDeviceStream::TextureDeviceStream(const QString& path, const QString& missingFile)
    : TextureStream(path)
{
    // Tested before opening, so that a missing file is reported in the caller's words.
    if (!QFileInfo(path).exists())
        throw Error(missingFile);
    m_file = ImageFileBytes::open(path);
    m_device = m_file->device();
    m_size = m_file->size();
}

TextureDeviceStream::TextureDeviceStream(const QByteArray& bytes, const QString& path)
    : TextureStream(path)
{
    m_buffer.setData(bytes);
    m_buffer.open(QIODevice::ReadOnly);
    // Points into this object, which is sound because the base class forbids copying.
    m_device = &m_buffer;
    m_size = bytes.size();
}

TextureDeviceStream::~TextureDeviceStream() = default;

qint64 TextureDeviceStream::remaining() const
{
    // Clamped at 0 because a negative value would tell the base class that the length is unknown.
    return std::max<qint64>(0, m_size - position());
}

qint64 TextureDeviceStream::readSome(char* into, qint64 count)
{
    // Not beyond the size checked when the file was opened: a file that grows meanwhile is read
    // as it was.
    const qint64 got = m_device->read(into, std::min(count, remaining()));
    if (got < 0)
        throw Error(m_device->errorString(), path());
    return got;
}

void TextureDeviceStream::skip(qint64 count)
{
    // Must precede the seek, since a file device can accept a position past its end.
    require(count);
    if (!m_device->seek(position() + count))
        throw Error(m_device->errorString(), path());
    setPosition(position() + count);
}

void TextureDeviceStream::skipRest()
{
    skip(remaining());
}

void TextureDeviceStream::restart()
{
    // The base class resets the position itself after this call.
    if (!m_device->seek(0))
        throw Error(m_device->errorString(), path());
}

} // namespace QtUniversalImageLoader
