#pragma once

#include <QByteArray>
#include <QImage>

// Our own reader of the merged image of Photoshop files: RGB, grey and indexed colour, 8 or
// 16 bits a channel, raw or PackBits-compressed, with an optional alpha channel.
class PsdCodec
{
public:
    // TooLarge: the image exceeds the allocation limit of ImageAllocationLimit.
    enum class Status { Ok, Invalid, TooLarge, OutOfMemory };

    // Format_ARGB32 when the file has alpha, else Format_RGB32; colours as stored.
    static Status decode(const QByteArray& data, QImage* image);
    // Undoes Photoshop's compositing of the colours over white.
    static void removeWhiteMatte(QImage& image);
};
