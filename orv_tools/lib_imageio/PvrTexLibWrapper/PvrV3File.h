#pragma once

#include "PvrTextureData.h"

namespace QtUniversalImageLoader {

// PVR version 3 files (little-endian, written from the public container description):
// 52-byte header, metadata blocks (only the orientation block is kept), then the levels.
// Parsing refuses depth, array and cube textures, formats without a known layout, pixel
// counts above the cap and data shorter than the levels need.
class PvrV3File
{
public:
    static bool looksLike(const QByteArray& bytes);
    // Throws Error with a short reason.
    static PvrTextureData parse(const QByteArray& bytes);
    static QByteArray serialize(const PvrTextureData& texture);
};

} // namespace QtUniversalImageLoader
