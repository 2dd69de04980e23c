#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Decodes ETC1, ETC2 RGB (all five modes), ETC2 RGB with punch-through alpha and ETC2 RGBA
// (EAC alpha + colour) blocks into a Format_RGBA8888 image. Blocks run in rows of
// ceil(width / 4); partial edge blocks are cut.
class EtcDecoder
{
public:
    // Etc2Comp's number for punch-through blocks, which our encoder does not write.
    enum : int { Etc2RgbA1 = 3 };

    // format: 1 ETC1, 2 ETC2 RGB, 3 ETC2 RGB A1, 4 ETC2 RGBA (the encoder's numbers). Throws Error
    // when the data is not exactly the size the dimensions need, or the image cannot be allocated.
    static QImage decode(const QByteArray& blocks, int width, int height, int format);
    // One block's 16 texels as RGBA bytes, index x * 4 + y.
    static void decodeColourBlock(const uchar* block, bool etc2, uchar out[16][4]);
    // A punch-through block: texels of index 2 are transparent black unless the block is opaque.
    static void decodePunchThroughBlock(const uchar* block, uchar out[16][4]);
    static void decodeAlphaBlock(const uchar* block, uchar out[16]);
};

} // namespace QtUniversalImageLoader
