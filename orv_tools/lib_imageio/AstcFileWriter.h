#pragma once

#include "WriteOptions.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Writes an .astc file: the 16-byte header of the ASTC reference encoder, then the blocks.
// The texture code must be an ASTC code and each side at most 2^24 - 1 pixels (the header's
// 3-byte fields); nothing is written before compression succeeded.
class AstcFileWriter
{
public:
    static void write(const QString& path, const QImage& image, const QString& format, const WriteOptions& options);
    // The file's bytes.
    static QByteArray encode(const QImage& image, const WriteOptions& options);
};

} // namespace QtUniversalImageLoader
