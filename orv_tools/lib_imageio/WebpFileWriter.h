#pragma once

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Encodes a WebP file: quality 0..100 (taken as unsigned) is lossy, anything else lossless.
// Colours under transparent pixels are kept exactly.
class WebpFileWriter
{
public:
    static void write(const QString& path, const QImage& image, int quality);
};

} // namespace QtUniversalImageLoader
