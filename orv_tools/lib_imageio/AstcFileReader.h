#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

class TextureStream;

// Reads an .astc file into Format_RGBA8888. The blocks are always decoded as sRGB data; the
// block data must be exactly the size the header's dimensions need. Every failure names the
// file.
class AstcFileReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // From the header alone.
    static QSize readSize(const QString& path);
    // Decodes an .astc file from the stream's first byte on.
    static QImage decode(TextureStream& stream);
};

} // namespace QtUniversalImageLoader
