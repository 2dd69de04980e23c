/*
 * Makes the pictures that the image tests feed to the codecs and gives them libpng's own view of a
 * PNG to compare with. A pattern depends only on its size, format and seed, so a test can build it
 * again and expect equal pixels. The PNG helpers look at files without going through Qt's reader
 * or the loader.
 */
#include "TestImages.h"

#include <QRandomGenerator>

#include <png.h>

#include <vector>

namespace TestImages {

QImage pattern(int width, int height, QImage::Format format, quint32 seed)
{
    // The order of the random draws is part of the result: one more or one fewer changes all later
    // pixels.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(16));
            // qMax avoids a division by zero for an image one pixel wide. Noise wraps round
            // instead of clamping: 255 + 3 becomes 2.
            const int r = (x * 255 / qMax(1, width - 1) + noise) & 255;
            const int g = (y * 255 / qMax(1, height - 1)) & 255;
            const int b = ((x ^ y) + noise * 3) & 255;
            // Of ten equally likely picks, 0 gives a transparent pixel, 1 a random alpha and the
            // other eight an opaque one.
            const quint32 pick = random.bounded(10u);
            const int a = pick == 0 ? 0 : pick == 1 ? int(random.bounded(256u)) : 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage libpngPixels(const QString& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const QByteArray name = path.toLocal8Bit();
    if (!png_image_begin_read_from_file(&png, name.constData()))
        return QImage();
    png.format = PNG_FORMAT_BGRA;  // the byte order of ARGB32 in memory
    // 16-bit samples scale to 8 bits as they are, not as linear light.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    const bool ok = png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr);
    png_image_free(&png);
    return ok ? image : QImage();
}

QStringList pngChunks(const QByteArray& png)
{
    QStringList names;
    // Chunks start after the 8-byte signature.
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const auto* p = reinterpret_cast<const uchar*>(png.constData() + at);
        const quint32 length = (quint32(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        names.append(QString::fromLatin1(png.mid(at + 4, 4)));
        // The length counts only the data, so 12 more bytes cover the length field, the name and
        // the checksum. A chunk cut short is still listed, and then the loop ends.
        at += 12 + qsizetype(length);
    }
    return names;
}

} // namespace TestImages
