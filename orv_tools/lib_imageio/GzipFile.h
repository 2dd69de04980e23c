#pragma once

#include <QByteArray>
#include <QString>

namespace QtUniversalImageLoader {

// gzip files of SVG documents, and the gzip streams the texture writers write (texture readers
// inflate as they read, through InflatingTextureStream). Reading stops at the first error and
// refuses files that are not gzip streams (zlib would pass them through). Inflation is bounded
// by the caller's maximum, so a small file that inflates to gigabytes is refused as soon as it
// passes it.
class GzipFile
{
public:
    // openFailure and inflateFailure are messages with %1 for the path; maxBytes 0 is no maximum.
    static QByteArray read(const QString& path, const QString& openFailure, const QString& inflateFailure,
                           qint64 maxBytes);
    // The content as one gzip stream at the default level.
    static QByteArray compress(const QByteArray& content);
};

} // namespace QtUniversalImageLoader
