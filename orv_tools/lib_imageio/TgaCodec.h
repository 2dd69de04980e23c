#pragma once

#include <QByteArray>
#include <QImage>

// Our own Targa codec. Reads colour-mapped, true-colour and grey files, raw and run-length
// encoded, in all four origins; writes raw 24-bit (opaque images) or 32-bit files with the
// top-left origin. Colours under transparent pixels are kept both ways.
class TgaCodec
{
public:
    // TooLarge: the image exceeds the allocation limit of ImageAllocationLimit.
    enum class Status { Ok, Invalid, TooLarge, OutOfMemory };

    // Format_ARGB32 for files with alpha, else Format_RGB32 with opaque alpha.
    static Status decode(const QByteArray& data, QImage* image);
    static QByteArray encode(const QImage& image);
};
