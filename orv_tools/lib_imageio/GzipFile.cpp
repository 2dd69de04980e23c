#include "GzipFile.h"

#include "Error.h"
#include "RegularFile.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace QtUniversalImageLoader {

namespace {

constexpr int Piece = 128 * 1024;
constexpr qint64 MaxContent = qint64(1) << 30;

} // namespace

QByteArray GzipFile::read(const QString& path, const QString& openFailure, const QString& inflateFailure)
{
    int descriptor = -1;
    try {
        RegularFile input(path);
        descriptor = ::dup(input.device()->handle());
    } catch (const Error& error) {
        throw Error(QStringLiteral("%1 (%2)").arg(openFailure.arg(path), error.message()));
    }
    errno = 0;
    gzFile file = descriptor < 0 ? nullptr : gzdopen(descriptor, "rb");
    if (!file) {
        // gzdopen leaves errno at 0 when it failed for want of memory rather than in the system.
        const int reason = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        if (reason == 0)
            throw Error(openFailure.arg(path));
        throw Error(QStringLiteral("%1 (%2)").arg(openFailure.arg(path), QString::fromLocal8Bit(strerror(reason))));
    }
    QByteArray content;
    bool failed = false;
    for (;;) {
        const qsizetype start = content.size();
        content.resize(start + Piece);
        const int got = gzread(file, content.data() + start, Piece);
        if (got < 0 || gzdirect(file) || content.size() > MaxContent) {
            failed = true;
            break;
        }
        content.resize(start + got);
        if (got < Piece)
            break;
    }
    int errorNumber = Z_OK;
    gzerror(file, &errorNumber);
    gzclose(file);
    if (failed || (errorNumber != Z_OK && errorNumber != Z_STREAM_END) || content.isEmpty())
        throw Error(inflateFailure.arg(path));
    return content;
}

QByteArray GzipFile::compress(const QByteArray& content)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error(QStringLiteral("Failed to start gzip compression"));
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
