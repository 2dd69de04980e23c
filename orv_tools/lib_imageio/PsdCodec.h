#pragma once

#include "DecodeResult.h"

#include <QByteArray>
#include <QImage>

// Our own reader of the merged image of Photoshop files: RGB, grey and indexed colour, 8 or
// 16 bits a channel, raw or PackBits-compressed, with an optional alpha channel.
class PsdCodec
{
public:
    static constexpr int HeaderSize = 26;

    // The size from the file's first HeaderSize bytes, or why they are no header we read.
    static DecodeResult readHeader(const QByteArray& header, QSize* size);
    // Format_ARGB32 when the file has alpha, else Format_RGB32; colours as stored. A file too
    // short for the pixels its header declares is refused before anything is allocated.
    static DecodeResult decode(const QByteArray& data, QImage* image);
    // Undoes Photoshop's compositing of the colours over white.
    static void removeWhiteMatte(QImage& image);
};
