#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Reads .ktx, .ktx2 and .zktx files (gzip around a 4-byte big-endian length and a KTX file;
// the length is not trusted). Textures the KTX wrapper does not decode itself (ETC,
// KTX1 ASTC, RGB8, integer RGBA) go through TextureLevelDecoder, from memory. A file that
// cannot be read fails with "Couldn't load texture: <path> (<reason>)".
class KtxReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // Decodes the bytes of a KTX or KTX2 file; path names the file in messages.
    static QImage decode(const QByteArray& bytes, const QString& path);
};

} // namespace QtUniversalImageLoader
