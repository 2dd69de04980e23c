#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

class TextureStream;

// Reads .ktx, .ktx2 and .zktx files (gzip around a 4-byte big-endian length and a KTX file;
// the length is not trusted). Level 0 is read straight into the image it decodes to, inflated
// from a zstd supercompressed level or a zktx file as it is read. A file that cannot be read
// fails with the decode limit's message, ImageDataErrors' words for truncated or damaged data,
// or "Couldn't load texture: <path> (<reason>)".
class KtxReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // From the header alone.
    static QSize readSize(const QString& path);
    // Decodes a KTX or KTX2 file from the stream's position on, in Format_RGBA8888; throws the
    // Errors of its container and codecs as they are.
    static QImage decode(TextureStream& stream);
};

} // namespace QtUniversalImageLoader
