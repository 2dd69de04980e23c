#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Reads PVR, DDS, KTX and KTX2 files and the "pvr.ccz", "pvr.gz" and "zktx" containers
// through the PVR texture layer; the key opens keyed "pvr.ccz" files.
class PvrTexLibReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
};

} // namespace QtUniversalImageLoader
