#pragma once

#include <QByteArray>
#include <QString>

namespace QtUniversalImageLoader {

// The bytes of a texture file read front to back: the file itself, or what its gzip, zlib or
// zstd wrapper inflates to. Readers take the header first and then each level straight into the
// buffer it ends in, so that a file is never held whole beside its image, and a file that is not
// what its name says is refused after its first bytes.
//
// Data that ends before a read is done throws ImageDataErrors::truncated naming the path;
// wrappers throw ImageDataErrors::damaged for data they cannot inflate.
class TextureStream
{
public:
    TextureStream(const TextureStream&) = delete;
    TextureStream& operator=(const TextureStream&) = delete;
    virtual ~TextureStream();

    // The file the bytes come from, for messages.
    const QString& path() const { return m_path; }
    qint64 position() const { return m_position; }
    // The bytes left where the source knows them (a file, content whose container states its
    // length), else -1.
    virtual qint64 remaining() const { return -1; }

    // Refuses count more bytes that a source which knows its length does not hold, before
    // anything is allocated for them.
    void require(qint64 count) const;
    void read(char* into, qint64 count);
    // Allocated as the data arrives where the source does not know its length, so that a length
    // field cannot claim more memory than the data that is really there.
    QByteArray read(qint64 count);
    // At most count bytes; fewer only where the data ends.
    qint64 readUpTo(char* into, qint64 count);
    // Everything that follows: a file is no larger than the decode limit, and inflated content
    // is bounded by its source.
    QByteArray readToEnd();
    virtual void skip(qint64 count);
    // To a byte counted from the start; going back starts the source again.
    void seek(qint64 offset);
    // Whether nothing follows; reads a byte to tell.
    bool atEnd();
    // Refuses content that goes on beyond what was read of it, all that its header declares.
    void requireEnd();
    // Reads on to the end without keeping anything, so that a wrapper checks its trailer.
    virtual void skipRest();

protected:
    explicit TextureStream(const QString& path);
    // Up to count bytes, 0 only at the end.
    virtual qint64 readSome(char* into, qint64 count) = 0;
    // Back to the first byte.
    virtual void restart() = 0;
    void setPosition(qint64 position) { m_position = position; }
    // For content that is inflated: refuses more than length bytes with Error(tooLong), or with
    // the words of requireEnd where the content's length is declared.
    void limitTo(qint64 length, const QString& tooLong);
    void limitToDeclared(qint64 length);
    // For content that is inflated: its compressed data ends early, or cannot be inflated.
    [[noreturn]] void compressedDataEnds() const;
    [[noreturn]] void cannotInflate(const QString& reason) const;

private:
    [[noreturn]] void truncatedAt(qint64 end, qint64 needed) const;

    QString m_path;
    qint64 m_position = 0;
    qint64 m_limit = -1;
    QString m_tooLong;
};

} // namespace QtUniversalImageLoader
