#pragma once

#include "DecodeResult.h"

#include <QByteArray>
#include <QImage>

// Our own Targa codec. Reads colour-mapped, true-colour and grey files, raw and run-length
// encoded, in all four origins; writes raw 24-bit (opaque images) or 32-bit files with the
// top-left origin. Colours under transparent pixels are kept both ways.
class TgaCodec
{
public:
    static constexpr int HeaderSize = 18;

    // The size from the file's first HeaderSize bytes, or why they are no header we read; the
    // pixel data is not looked at.
    static DecodeResult readHeader(const QByteArray& header, QSize* size);
    // Format_ARGB32 for files with alpha, else Format_RGB32 with opaque alpha. A file too short
    // for the pixels its header declares is refused before anything is allocated.
    static DecodeResult decode(const QByteArray& data, QImage* image);
    static QByteArray encode(const QImage& image);
};
