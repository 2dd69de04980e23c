#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Reads an .astc file into Format_RGBA8888. The blocks are always decoded as sRGB data; the
// block data must be exactly the size the header's dimensions need.
class AstcFileReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // Decodes the bytes of an .astc file; path names the file in messages.
    static QImage decode(const QByteArray& bytes, const QString& path);
};

} // namespace QtUniversalImageLoader
