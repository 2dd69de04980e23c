#pragma once

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Decodes a WebP file: Format_ARGB32 when it has alpha, else Format_RGB32.
class WebpFileReader
{
public:
    static QImage read(const QString& path);
};

} // namespace QtUniversalImageLoader
