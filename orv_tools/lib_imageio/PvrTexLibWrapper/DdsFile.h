#pragma once

#include "PvrTextureData.h"

namespace QtUniversalImageLoader {

// DirectDraw Surface files (DX9 header, with or without the DX10 extension), written from the
// public format description. Reading keeps every mip level: DXT1/3/5 and BC1/2/3/7 blocks as
// they are, uncompressed pixels of any channel masks (8 to 32 bits) converted to RGBA 8:8:8:8.
// Writing takes uncompressed packings of r, g, b, a, l channels and DXT1/3/5, all levels;
// 16-bit RGBA 4:4:4:4 and 5:5:5:1 are written as A4R4G4B4 and A1R5G5B5, alpha on top.
class DdsFile
{
public:
    static bool looksLike(const QByteArray& bytes);
    // Throws Error with a short reason.
    static PvrTextureData parse(const QByteArray& bytes);
    // Throws Error "DDS files cannot hold <family> textures" for ETC, ASTC, PVRTC, Basis and BC7.
    static QByteArray serialize(const PvrTextureData& texture);
};

} // namespace QtUniversalImageLoader
