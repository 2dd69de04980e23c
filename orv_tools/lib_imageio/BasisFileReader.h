#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// Reads a .basis file into Format_RGBA8888 through basisu's unpacking (the header is checked
// here first). Images written with flipY come back upside down: nothing is flipped.
class BasisFileReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
};

} // namespace QtUniversalImageLoader
