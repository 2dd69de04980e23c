#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Decodes BC7 (BPTC RGBA unorm) blocks into a Format_RGBA8888 image, written from the public
// format description: eight modes of one to three subsets, endpoints with optional P-bits,
// one or two index sets and the channel rotation of modes 4 and 5. A reserved mode (first byte
// 0) decodes to transparent black, as graphics hardware does. sRGB data decodes to the same
// bytes; only their meaning differs.
class Bc7Decoder
{
public:
    // Blocks run in rows of ceil(width / 4); partial edge blocks are cut. Throws Error when the
    // data is not exactly the size the dimensions need, or the image cannot be allocated.
    static QImage decode(const QByteArray& blocks, int width, int height);
    // One block's 16 texels in row order, RGBA bytes.
    static void decodeBlock(const uchar* block, uchar out[16][4]);
};

} // namespace QtUniversalImageLoader
