#include "PaletteReduction.h"

#include "OutOfMemoryError.h"

#include <QHash>

#include <algorithm>

namespace {

bool deeperThan8Bits(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

} // namespace

QImage reduceToPalette(const QImage& image)
{
    if (image.isNull() || deeperThan8Bits(image.format()))
        return image;
    const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        throw OutOfMemoryError();

    QHash<QRgb, int> palette;
    palette.reserve(256);
    const int width = argb.width();
    const int height = argb.height();
    bool havePrevious = false;
    QRgb previous = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (havePrevious && row[x] == previous)
                continue;
            previous = row[x];
            havePrevious = true;
            if (!palette.contains(previous)) {
                if (palette.size() == 256)
                    return image;
                palette.insert(previous, int(palette.size()));
            }
        }
    }
    if (palette.isEmpty())
        return image;

    QList<QRgb> colors = palette.keys();
    std::sort(colors.begin(), colors.end());
    for (int i = 0; i < colors.size(); ++i)
        palette[colors[i]] = i;

    QImage indexed(width, height, QImage::Format_Indexed8);
    if (indexed.isNull())
        throw OutOfMemoryError();
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    indexed.setColorTable(colors);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        int index = 0;
        for (int x = 0; x < width; ++x) {
            if (x == 0 || row[x] != row[x - 1])
                index = palette.value(row[x]);
            out[x] = uchar(index);
        }
    }
    return indexed;
}
