#pragma once

#include "PvrTextureData.h"

#include <QSize>
#include <QString>

namespace QtUniversalImageLoader {

class TextureStream;

// PVR version 3 files (little-endian, written from the public container description):
// 52-byte header, metadata blocks (only the orientation block is kept), then the levels.
// Reading refuses depth, array and cube textures, formats without a known layout, pixel
// counts above the decode limit and data shorter than the levels need.
class PvrV3File
{
public:
    static bool looksLike(const QByteArray& bytes);
    // The header and metadata from the stream's first byte on, leaving the stream at the first
    // level; data stays empty. Throws Error with a short reason, the decode limit's Error naming
    // the stream's path, and the stream's Errors.
    static PvrTextureData readHeader(TextureStream& stream);
    // The dimensions alone, from the 52 bytes of the header.
    static QSize readSize(TextureStream& stream);
    // A whole file in memory, every level read; throws as readHeader does.
    static PvrTextureData parse(const QByteArray& bytes);
    static QByteArray serialize(const PvrTextureData& texture);
};

} // namespace QtUniversalImageLoader
