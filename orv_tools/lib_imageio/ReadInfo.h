#pragma once

#include <QString>

namespace QtUniversalImageLoader {

// What a reader reports besides the image.
struct ReadInfo
{
    QString format;  // lower-case name of the format read ("tga", "pvr.ccz", a suffix)
};

} // namespace QtUniversalImageLoader
