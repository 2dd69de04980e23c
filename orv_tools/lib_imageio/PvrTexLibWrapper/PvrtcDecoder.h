#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Decodes PVRTC1 4 bpp data (written from the published format description): 64-bit blocks of
// 4x4 texels in Morton order, each a modulation word then a colour word with two colours
// that are bilinearly upscaled between block centres (wrapping at the edges). Sizes must be
// powers of two; smaller than 8x8 textures are stored as 8x8.
class PvrtcDecoder
{
public:
    // Throws Error when the size is not a power of two or the data does not fit it.
    static QImage decode4bpp(const QByteArray& blocks, int width, int height);
};

} // namespace QtUniversalImageLoader
