#pragma once

#include "KtxTextureWrapper.h"
#include "WriteOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Writes KTX (version 1), KTX2 and zktx files. The format name "ktx2" (exactly) selects
// KTX2. Texture codes 0 and 8..26 are written by the KTX wrapper, the others through the PVR
// texture layer (which fails for formats KTX cannot hold here).
class KtxWriter
{
public:
    // The texture of the image: uncompressed RGBA, then compressed by the texture code.
    static void buildTexture(const QImage& image, const QString& format, const WriteOptions& options,
                             KtxTextureWrapper* texture);
    static void writeFile(const QString& path, const QImage& image, const QString& format, const WriteOptions& options);
    static QByteArray writeMemory(const QImage& image, const QString& format, const WriteOptions& options);
    // gzip of the KTX (version 1) bytes behind their length (4 bytes, big-endian).
    static void writeZktx(const QString& path, const QImage& image, const WriteOptions& options);
};

} // namespace QtUniversalImageLoader
