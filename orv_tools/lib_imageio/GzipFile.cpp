/*
 * Inflates a gzip file into memory under a byte limit, and compresses a buffer into a single gzip
 * stream. Reading opens the path through RegularFile, hands a duplicate of its descriptor to zlib,
 * collects fixed-size pieces and joins them once the stream has ended without error. Failures are
 * thrown as Error, and the zlib handle is closed on every way out by its unique_ptr.
 */
#include "GzipFile.h"

#include "Error.h"
#include "RegularFile.h"

#include <QList>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <unistd.h>

namespace QtUniversalImageLoader {

namespace {

constexpr qint64 Mebi = 1024 * 1024;
constexpr int PieceSize = 128 * 1024;

struct GzCloser
{
    void operator()(gzFile file) const { gzclose(file); }
};

// Opens the regular file at path for gzip reading; throws Error(openFailure) with the reason.
std::unique_ptr<gzFile_s, GzCloser> openGzip(const QString& path, const QString& openFailure)
{
    int descriptor = -1;
    try {
        RegularFile input(path);
        // gzclose closes the descriptor it was given, so zlib gets its own duplicate, independent
        // of input, which goes out of scope with this block.
        descriptor = ::dup(input.device()->handle());
    } catch (const Error& error) {
        throw Error(QStringLiteral("%1 (%2)").arg(openFailure.arg(path), error.message()));
    }
    errno = 0;
    gzFile file = descriptor < 0 ? nullptr : gzdopen(descriptor, "rb");
    if (!file) {
        // gzdopen leaves errno at 0 when it failed for want of memory rather than in the system.
        const int reason = errno;
        // A failed gzdopen does not take over the descriptor, so it has to be closed here.
        if (descriptor >= 0)
            ::close(descriptor);
        if (reason == 0)
            throw Error(openFailure.arg(path));
        throw Error(QStringLiteral("%1 (%2)").arg(openFailure.arg(path), QString::fromLocal8Bit(strerror(reason))));
    }
    return std::unique_ptr<gzFile_s, GzCloser>(file);
}

} // namespace

QByteArray GzipFile::read(const QString& path, const QString& openFailure, const QString& inflateFailure,
                          qint64 maxBytes)
{
    const std::unique_ptr<gzFile_s, GzCloser> file = openGzip(path, openFailure);
    // Kept in pieces and joined once at the end: a buffer grown by reallocation would hold up
    // to twice the content, and the bound is checked before the content is ever whole.
    QList<QByteArray> pieces;
    qint64 total = 0;
    for (;;) {
        QByteArray piece(PieceSize, Qt::Uninitialized);
        const int got = gzread(file.get(), piece.data(), PieceSize);
        // gzdirect is asked after the read because zlib has looked at the header by then; true
        // means it is copying plain bytes.
        if (got < 0 || gzdirect(file.get()))
            throw Error(inflateFailure.arg(path));
        piece.truncate(got);
        total += got;
        // The limit itself is allowed: with 1 MiB, eight full pieces pass and one more byte
        // throws. At most one piece beyond the limit is ever held.
        if (maxBytes > 0 && total > maxBytes)
            throw Error(QStringLiteral("the content inflates to more than the %1 MB that can be read")
                            .arg(maxBytes / Mebi),
                        path);
        pieces.append(piece);
        // A short piece marks the end. Content that is an exact multiple of PieceSize takes one
        // more round, which reads 0 bytes.
        if (got < PieceSize)
            break;
    }
    int errorNumber = Z_OK;
    // A stream cut off midway can also end in a short read, so the error state tells it from a
    // proper end. Empty content counts as a failure too.
    gzerror(file.get(), &errorNumber);
    if ((errorNumber != Z_OK && errorNumber != Z_STREAM_END) || total == 0)
        throw Error(inflateFailure.arg(path));
    QByteArray content;
    content.reserve(qsizetype(total));
    // Exchanging each piece for an empty array frees it right after it is copied, instead of
    // keeping all of them until the return.
    for (QByteArray& piece : pieces)
        content += std::exchange(piece, QByteArray());
    return content;
}

QByteArray GzipFile::compress(const QByteArray& content)
{
    z_stream stream{};
    // 15 is the largest window, 32 KiB, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error(QStringLiteral("Failed to start gzip compression"));
    // deflateBound gives the worst-case size, which lets a single deflate call with Z_FINISH
    // complete the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(content.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    stream.avail_in = uInt(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw Error(QStringLiteral("Failed to compress gzip stream"));
    return out;
}

} // namespace QtUniversalImageLoader
