/*
 * Builds exact reads, skips and end tests on readSome, the single primitive a source must supply.
 * Bytes pass through readUpTo, which advances the position and enforces the limit, while its
 * callers decide whether a short result is an error. A source that knows its length has requests
 * refused by require beforehand; for others a shortage shows only while reading.
 */
#include "TextureStream.h"

#include "Error.h"
#include "ImageDataErrors.h"

#include <algorithm>

namespace QtUniversalImageLoader {

namespace {

// Where a source does not know its length, bytes are taken a mebibyte at a time.
constexpr qint64 Mebi = 1024 * 1024;

QString beyondDeclared(qint64 declared)
{
    return QStringLiteral("the content inflates to more than the %1 bytes its header declares").arg(declared);
}

} // namespace

TextureStream::TextureStream(const QString& path) : m_path(path) {}

TextureStream::~TextureStream() = default;

void TextureStream::truncatedAt(qint64 end, qint64 needed) const
{
    throw ImageDataErrors::truncated(
        m_path, QStringLiteral("the data ends after %1 bytes, the header declares %2").arg(end).arg(needed));
}

void TextureStream::require(qint64 count) const
{
    const qint64 left = remaining();
    // A negative remainder means an unknown length and passes. At position 100 with 20 bytes left,
    // a request for 50 reports an end after 120 bytes where 150 are needed.
    if (left >= 0 && count > left)
        truncatedAt(m_position + left, m_position + count);
}

qint64 TextureStream::readUpTo(char* into, qint64 count)
{
    // One byte beyond the limit tells that there is more.
    if (m_limit >= 0)
        count = std::min(count, m_limit - m_position + 1);
    qint64 done = 0;
    while (done < count) {
        // A source may deliver less than asked before its end, so reading goes on until count is
        // reached or nothing more comes.
        const qint64 got = readSome(into + done, count - done);
        if (got <= 0)
            break;
        done += got;
        m_position += got;
    }
    // With a limit of 100 and position 90, a large request is cut to 11 bytes: content ending at
    // 100 returns 10, while an eleventh byte moves the position to 101 and throws.
    if (m_limit >= 0 && m_position > m_limit)
        throw Error(m_tooLong, m_path);
    return done;
}

void TextureStream::read(char* into, qint64 count)
{
    require(count);
    const qint64 got = readUpTo(into, count);
    // The position already includes got, so subtracting it gives back the offset where this read
    // began.
    if (got < count)
        truncatedAt(m_position, m_position - got + count);
}

QByteArray TextureStream::read(qint64 count)
{
    require(count);
    const qint64 start = m_position;
    QByteArray bytes;
    while (bytes.size() < count) {
        // A known length has passed require, so the whole rest is allocated at once. Otherwise the
        // buffer grows by a mebibyte at most: 2.5 MiB arrive in three pieces.
        const qint64 piece = remaining() >= 0 ? count - bytes.size() : std::min(Mebi, count - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(piece));
        const qint64 got = readUpTo(bytes.data() + at, piece);
        if (got < piece)
            truncatedAt(m_position, start + count);
    }
    return bytes;
}

QByteArray TextureStream::readToEnd()
{
    // With a known length this is an exact read, so a source that falls short throws instead of
    // returning less.
    if (remaining() >= 0)
        return read(remaining());
    QByteArray bytes;
    for (;;) {
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(Mebi));
        const qint64 got = readUpTo(bytes.data() + at, Mebi);
        bytes.truncate(at + qsizetype(got));
        // A short piece marks the end. Content that fills its last mebibyte exactly takes one more
        // round, which adds nothing.
        if (got < Mebi)
            return bytes;
    }
}

void TextureStream::skipRest()
{
    char buffer[64 * 1024];
    while (readUpTo(buffer, sizeof buffer) == sizeof buffer) {
    }
}

void TextureStream::skip(qint64 count)
{
    // Reads and discards, for sources that cannot jump ahead.
    require(count);
    char buffer[64 * 1024];
    for (qint64 left = count; left > 0;) {
        const qint64 piece = std::min<qint64>(left, sizeof buffer);
        const qint64 got = readUpTo(buffer, piece);
        if (got < piece)
            truncatedAt(m_position, m_position + left);
        left -= got;
    }
}

void TextureStream::seek(qint64 offset)
{
    // Going back means starting over: from 200 to 50, the source restarts and 50 bytes are
    // skipped.
    if (offset < m_position) {
        restart();
        m_position = 0;
    }
    skip(offset - m_position);
}

bool TextureStream::atEnd()
{
    char byte;
    // A byte that is found is consumed, so the position moves on. At the limit, further content
    // makes readUpTo throw instead of giving false.
    return readUpTo(&byte, 1) == 0;
}

void TextureStream::requireEnd()
{
    // Saved first, because atEnd advances the position when it finds a byte.
    const qint64 declared = m_position;
    if (!atEnd())
        throw Error(beyondDeclared(declared), m_path);
}

void TextureStream::limitTo(qint64 length, const QString& tooLong)
{
    // Counted from the first byte of the content, not from the current position.
    m_limit = length;
    m_tooLong = tooLong;
}

void TextureStream::limitToDeclared(qint64 length)
{
    limitTo(length, beyondDeclared(length));
}

void TextureStream::compressedDataEnds() const
{
    throw ImageDataErrors::truncated(m_path, QStringLiteral("the compressed data ends before its stream does"));
}

void TextureStream::cannotInflate(const QString& reason) const
{
    throw ImageDataErrors::damaged(m_path, QStringLiteral("the compressed data cannot be inflated (%1)").arg(reason));
}

} // namespace QtUniversalImageLoader
