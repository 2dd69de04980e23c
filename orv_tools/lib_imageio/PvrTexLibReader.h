#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

// Reads PVR, DDS, KTX and KTX2 files (told by their content) and the "pvr.ccz", "pvr.gz" and
// "zktx" containers through the PVR texture layer; the key opens keyed "pvr.ccz" files. Level 0
// is read straight into its image, inflated as it is read where the file is wrapped; a wrapper's
// content must end with the texture's last level.
class PvrTexLibReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // From the header alone.
    static QSize readSize(const QString& path, const QString& key);
};

} // namespace QtUniversalImageLoader
