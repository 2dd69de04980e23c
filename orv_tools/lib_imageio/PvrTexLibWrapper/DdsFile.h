#pragma once

#include "PvrTextureData.h"

#include <QImage>
#include <QSize>

namespace QtUniversalImageLoader {

class TextureStream;

// DirectDraw Surface files (DX9 header, with or without the DX10 extension), written from the
// public format description. Reading keeps every mip level: DXT1/3/5 and BC1/2/3/7 blocks as
// they are, uncompressed pixels of any channel masks (8 to 32 bits) converted to RGBA 8:8:8:8.
// Writing takes uncompressed packings of r, g, b, a, l channels and DXT1/3/5, all levels;
// 16-bit RGBA 4:4:4:4 and 5:5:5:1 are written as A4R4G4B4 and A1R5G5B5, alpha on top.
class DdsFile
{
public:
    static bool looksLike(const QByteArray& bytes);
    // Level 0 from the stream's first byte on, read straight into the image it becomes
    // (Format_RGBA8888). Throws Error with a short reason, the decode limit's Error naming the
    // stream's path, and the stream's Errors; data shorter than all levels need is refused
    // before anything is allocated where the stream knows its length.
    static QImage decode(TextureStream& stream);
    // The dimensions alone, from the 128 bytes of the header.
    static QSize readSize(TextureStream& stream);
    // A whole file in memory, every level read; throws as decode does.
    static PvrTextureData parse(const QByteArray& bytes);
    // Throws Error "DDS files cannot hold <family> textures" for ETC, ASTC, PVRTC, Basis and BC7.
    static QByteArray serialize(const PvrTextureData& texture);
};

} // namespace QtUniversalImageLoader
