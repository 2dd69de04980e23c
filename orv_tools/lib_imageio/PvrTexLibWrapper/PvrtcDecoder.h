#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Decodes PVRTC data, written from the published format description. Each 64-bit word holds
// the modulation of one block (4x4 texels at 4 bpp, 8x4 at 2 bpp), then two colours A and B
// that are upscaled bilinearly between block centres (wrapping at the edges) before the
// modulation blends them. At 2 bpp a block's modulation is either one bit per texel or two
// bits for every other texel, the rest averaged from their neighbours.
//
// Pvrtc1: words in Morton order, power-of-two sizes; textures smaller than two blocks either
// way are the top-left corner of a two-block texture. Pvrtc2: words row by row, any size
// rounded up to whole blocks, one opacity flag per word, and a hard-transition flag that
// stops the upscaling between four block centres (at 4 bpp with punch-through modulation it
// picks the colours from a palette of those four words instead).
class PvrtcDecoder
{
public:
    enum Generation { Pvrtc1, Pvrtc2 };

    // Bytes of one level; bitsPerPixel is 2 or 4.
    static qint64 levelSize(int width, int height, int bitsPerPixel, Generation generation);
    // Throws Error when the size does not suit the generation or the data does not fit it.
    static QImage decode(const QByteArray& words, int width, int height, int bitsPerPixel, Generation generation);
    // Position of block (x, y) among the words of a texture of across x down blocks.
    static qint64 wordIndex(int x, int y, int across, int down, Generation generation);
};

} // namespace QtUniversalImageLoader
