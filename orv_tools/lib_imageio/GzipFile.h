#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace QtUniversalImageLoader {

// gzip files of the texture containers and of SVG documents. Reading stops at the first error and
// refuses files that are not gzip streams (zlib would pass them through). Inflation is bounded
// twice, by the caller's maximum and by the length that the content's own header declares, so a
// small file that inflates to gigabytes is refused as soon as it passes either.
class GzipFile
{
public:
    // The length the whole content may have, told by its first HeadSize bytes (fewer when the
    // content is shorter); throws Error when the head already refuses the content.
    using ContentLength = std::function<qint64(const QByteArray& head)>;
    static constexpr int HeadSize = 128 * 1024;

    // openFailure and inflateFailure are messages with %1 for the path; maxBytes 0 is no maximum,
    // an empty declaredLength no header.
    static QByteArray read(const QString& path, const QString& openFailure, const QString& inflateFailure,
                           qint64 maxBytes, const ContentLength& declaredLength = {});
    // For content that begins with its own length as 4 big-endian bytes (zktx).
    static qint64 lengthPrefixed(const QByteArray& head);
    // The content as one gzip stream at the default level.
    static QByteArray compress(const QByteArray& content);
};

} // namespace QtUniversalImageLoader
