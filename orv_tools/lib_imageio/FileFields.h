#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

// The fields of an image file at their offsets, for the readers of what its header declares
// (RasterFileLayout): no read goes past the file's end. Checks throw Error with ImageDataErrors'
// wording.
class FileFields
{
public:
    // The bytes one after another from an offset on, read a block at a time.
    class Stream
    {
    public:
        Stream(const FileFields& file, qint64 offset) : m_file(file), m_offset(offset) {}

        // -1 at the end of the file.
        int next();
        // False when the file ends first.
        bool skip(qint64 count);
        qint64 position() const { return m_offset + m_index; }

    private:
        const FileFields& m_file;
        QByteArray m_block;
        qint64 m_offset;
        qsizetype m_index = 0;
    };

    explicit FileFields(QIODevice* file) : m_file(file), m_size(file->size()) {}

    qint64 size() const { return m_size; }
    bool holds(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_size && count <= m_size - offset;
    }
    // Fewer bytes where the file ends.
    QByteArray at(qint64 offset, qint64 count) const;
    // True when the file starts with the magic; a file shorter than the magic that starts like it
    // is truncated.
    bool startsWith(const QString& path, const QByteArray& magic) const;
    // Throws when fewer than size's height rows of rowBytes follow dataOffset.
    void checkRows(const QString& path, qint64 dataOffset, qint64 rowBytes, QSize size) const;

    static quint32 be16(const QByteArray& bytes, int at);
    static quint32 be32(const QByteArray& bytes, int at);
    static quint32 le16(const QByteArray& bytes, int at);
    static quint32 le32(const QByteArray& bytes, int at);
    // Invalid unless both sides hold 1 to INT_MAX pixels.
    static QSize sizeOf(qint64 width, qint64 height);

private:
    QIODevice* m_file;
    qint64 m_size;
};

} // namespace QtUniversalImageLoader
