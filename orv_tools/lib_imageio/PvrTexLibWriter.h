#pragma once

#include "WriteOptions.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Writes PVR, DDS, KTX and KTX2 files and the "pvr.ccz", "pvr.gz" and "zktx" containers
// through the PVR texture layer. Every write is checked and atomic: a failure throws
// "%1: Failed to write file" (or the open failure) and leaves no file behind; a DDS file adds
// the reason when DDS cannot hold the pixel format ("%1: Failed to write file: DDS files
// cannot hold ETC1 textures").
class PvrTexLibWriter
{
public:
    static void write(const QString& path, const QImage& image, const QString& format, const WriteOptions& options);
};

} // namespace QtUniversalImageLoader
