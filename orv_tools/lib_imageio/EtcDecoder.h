#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Decodes ETC1, ETC2 RGB (all five modes) and ETC2 RGBA (EAC alpha + colour) blocks into a
// Format_RGBA8888 image. Blocks run in rows of ceil(width / 4); partial edge blocks are cut.
class EtcDecoder
{
public:
    // format: 1 ETC1, 2 ETC2 RGB, 4 ETC2 RGBA (the encoder's numbers). Throws Error when the
    // data is not exactly the size the dimensions need, or the image cannot be allocated.
    static QImage decode(const QByteArray& blocks, int width, int height, int format);
    // One block's 16 texels as RGBA bytes, index x * 4 + y.
    static void decodeColourBlock(const uchar* block, bool etc2, uchar out[16][4]);
    static void decodeAlphaBlock(const uchar* block, uchar out[16]);
};

} // namespace QtUniversalImageLoader
