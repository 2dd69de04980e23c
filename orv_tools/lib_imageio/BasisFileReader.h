#pragma once

#include "ReadInfo.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

// Reads a .basis file into Format_RGBA8888 through basisu's unpacking (the header, and the
// size its first slice declares, are checked here first). Images written with flipY come back
// upside down: nothing is flipped.
class BasisFileReader
{
public:
    static QImage read(const QString& path, const QString& key, ReadInfo* info);
    // From the header and the first slice's description alone.
    static QSize readSize(const QString& path);
};

} // namespace QtUniversalImageLoader
