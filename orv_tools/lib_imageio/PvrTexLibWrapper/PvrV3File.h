#pragma once

#include "PvrTextureData.h"

#include <QString>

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
    // The length of the whole file (header, metadata, levels) as its first 52 bytes declare it,
    // for readers of compressed containers that must not inflate more. Throws Error as parse
    // does, and the decode limit's Error naming path when the header declares too many pixels.
    static qint64 declaredLength(const QByteArray& head, const QString& path);
    static QByteArray serialize(const PvrTextureData& texture);

private:
    // The header's fields, without metadata and data; throws Error as parse does.
    static PvrTextureData readHeader(const QByteArray& bytes);
};

} // namespace QtUniversalImageLoader
