#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>

// Stateless operations on images: colour bleeding into transparent pixels (what the output
// stage uses), comparison, gradients, premultiplication, transparency tests, rotations,
// quantisation to low-bit pixel formats, dithering and palette conversion.
class GQImageEnhancements
{
public:
    // Quantisation targets: bits kept of alpha, red, green, blue.
    // 0: 1/1/1/1, 1: 4/4/4/4, 2: 1/5/5/5, 3: 5/5/5/5, 4 and 5: unchanged, 6: opaque 8/8/8,
    // 7: opaque 5/6/5; 8 and above are invalid.
    using QuantFormat = int;
    using FloatPixel = std::array<float, 4>;  // red, green, blue, alpha on 0..255

    // Every fully transparent pixel within maxDistance of a covered one (alpha >= 1) takes
    // the nearest covered pixel's colour, and with copyAlpha its alpha too. Sides above
    // 32767 pixels raise Error.
    static QImage bleed(QImage image, int maxDistance, int copyAlpha);
    static bool deepCompare(const QImage& a, const QImage& b);
    static QImage horizontalGradient(QSize size, QRgb from, QRgb to);
    static QImage premultiply(const QImage& image);
    static QImage clearTransparentPixels(const QImage& image);
    static bool hasTransparentPixels(const QImage& image);
    static QRect alphaBoundingRect(const QImage& image, int threshold);
    static QImage rotated180(const QImage& image);
    static QImage rotatedLeft(const QImage& image);
    static QImage rotatedRight(const QImage& image);
    static QImage quant_linear(const QImage& image, QuantFormat format, bool premultiply);
    static QRgb quant_linear(QuantFormat format, QRgb pixel);
    static QImage quant_nearest(const QImage& image, QuantFormat format, bool premultiply);
    static QRgb quant_nearest(QuantFormat format, QRgb pixel);
    static FloatPixel quant_nearest(QuantFormat format, const FloatPixel& pixel);
    // Methods 2 and 3 Floyd-Steinberg, 4 and 5 Atkinson, others no diffusion.
    static QImage dither(int method, const QImage& source, QuantFormat format, bool ditherAlpha, bool premultiply);
    static QImage toIndexed8(const QImage& image);

    // Largest side bleed accepts: its nearest-pixel offsets are 16-bit.
    static constexpr int MaxBleedSide = 32767;
};
