/*
 * Gives bounds-checked access to an image file's bytes and turns a file that ends too early into a
 * truncation error. Random reads go through at, which cuts each request at the size taken when the
 * object was built. Stream sits on top of at and walks the bytes in order, so both move the
 * position of the same device, and at seeks before each read for that reason. The static helpers
 * decode numbers from bytes already read and do no bounds checks.
 */
#include "FileFields.h"

#include "Error.h"
#include "ImageDataErrors.h"

#include <QtEndian>

#include <climits>

namespace QtUniversalImageLoader {

namespace {

constexpr qint64 BlockSize = 64 * 1024;

} // namespace

int FileFields::Stream::next()
{
    // m_block holds the bytes from m_offset on. At the end of the file it stays empty, so further
    // calls return -1 again and position() no longer moves.
    if (m_index == m_block.size()) {
        m_offset += m_block.size();
        m_block = m_file.at(m_offset, BlockSize);
        m_index = 0;
        if (m_block.isEmpty())
            return -1;
    }
    // The uchar cast keeps a 0xFF byte at 255, apart from the -1 of the end.
    return uchar(m_block[m_index++]);
}

bool FileFields::Stream::skip(qint64 count)
{
    const qint64 target = position() + count;
    if (count < 0 || target > m_file.size())
        return false;
    // A target just past the block leaves the index at its end, and next() then loads the
    // following block.
    if (target - m_offset <= m_block.size()) {
        m_index = target - m_offset;
    } else {
        m_offset = target;
        m_block.clear();
        m_index = 0;
    }
    return true;
}

QByteArray FileFields::at(qint64 offset, qint64 count) const
{
    if (offset < 0 || offset >= m_size || count <= 0 || !m_file->seek(offset))
        return QByteArray();
    return m_file->read(qMin(count, m_size - offset));
}

bool FileFields::startsWith(const QString& path, const QByteArray& magic) const
{
    const QByteArray head = at(0, magic.size());
    if (head == magic)
        return true;
    // An empty file also lands here, since every magic starts with no bytes.
    if (head.size() < magic.size() && magic.startsWith(head))
        throw ImageDataErrors::truncated(path);
    return false;
}

void FileFields::checkRows(const QString& path, qint64 dataOffset, qint64 rowBytes, QSize size) const
{
    if (rowBytes <= 0)
        return;
    // Whole rows only: 1000 bytes with data at 54 and 100 bytes a row hold 946 / 100 = 9 rows, so
    // a height of 10 throws.
    const qint64 rows = qMax<qint64>(0, m_size - dataOffset) / rowBytes;
    if (rows < size.height())
        throw ImageDataErrors::truncated(path, QStringLiteral("%1, the file ends after %2 of their rows")
                                                   .arg(ImageDataErrors::declaredPixels(size.width(), size.height()))
                                                   .arg(rows));
}

quint32 FileFields::be16(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 FileFields::be32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint32 FileFields::le16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 FileFields::le32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QSize FileFields::sizeOf(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return QSize();
    return QSize(int(width), int(height));
}

} // namespace QtUniversalImageLoader
