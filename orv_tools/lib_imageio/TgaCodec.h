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

    static constexpr int HeaderSize = 18;

    // Format_ARGB32 for files with alpha, else Format_RGB32 with opaque alpha.
    static Status decode(const QByteArray& data, QImage* image);
    // The image size from the file's first HeaderSize bytes, when the header is valid and a file
    // of fileSize bytes can hold that many pixels; else an invalid size.
    static QSize size(const QByteArray& header, qint64 fileSize);
    static QByteArray encode(const QImage& image);
};
