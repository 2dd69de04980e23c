#pragma once

#include <QString>

class IAbortCheck;

namespace QtUniversalImageLoader {

// What a writer is told besides the image and the format. GPU texture writers read the
// texture fields; the PNG writer reads pngOptimizationLevel and abortCheck.
struct WriteOptions
{
    QString key;                 // content key of encrypted "pvr.ccz" containers; empty: none
    int quality = 100;           // lossy writers; WebP takes values above 100 as lossless
    bool flipY = false;
    bool premultipliedAlpha = false;
    int pixelFormat = 0;         // texture format code 0..34 (see TextureFormatCodes.h)
    int colorSpace = 2;          // 2: sRGB, anything else: linear
    int pngOptimizationLevel = 0;  // 0 plain, 1 palette reduction, 2.. optimiser levels
    const IAbortCheck* abortCheck = nullptr;  // not owned; null never aborts
};

} // namespace QtUniversalImageLoader
