#pragma once

#include <QByteArray>
#include <QString>

namespace QtUniversalImageLoader {

// gzip files of the texture containers. Reading stops at the first error, refuses files
// that are not gzip streams (zlib would pass them through) and content above 1 GiB.
class GzipFile
{
public:
    // openFailure and inflateFailure are messages with %1 for the path.
    static QByteArray read(const QString& path, const QString& openFailure, const QString& inflateFailure);
    // The content as one gzip stream at the default level.
    static QByteArray compress(const QByteArray& content);
};

} // namespace QtUniversalImageLoader
