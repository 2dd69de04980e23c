#pragma once

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Decodes a WebP file: Format_ARGB32 when it has alpha, else Format_RGB32, decoded straight into
// the image. Failures throw Error with ImageDataErrors' wording.
class WebpFileReader
{
public:
    static QImage read(const QString& path);
    // From the headers at the file's start; the image data is not looked at.
    static QSize readSize(const QString& path);
};

} // namespace QtUniversalImageLoader
