#pragma once

#include "WriteOptions.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Writes a .basis file with the basisu encoder: UASTC for texture code 26, ETC1S otherwise;
// single-threaded, no mipmaps, perceptual metrics for the sRGB pixel format.
class BasisFileWriter
{
public:
    static void write(const QString& path, const QImage& image, const QString& format, const WriteOptions& options);
    // The encoder's arguments for the options, with input "in.png" and output "out.basis".
    static QStringList arguments(const WriteOptions& options);
};

} // namespace QtUniversalImageLoader
