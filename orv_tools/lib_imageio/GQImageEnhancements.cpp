/*
 * Works on images pixel by pixel: reduces channel depth with or without dithering, premultiplies,
 * rotates, compares, and examines or clears transparent areas. Both quantisers share one switch
 * over the formats and differ only in the lookup tables they pass to it, which are built on first
 * use. Whole-image quantising runs a per-pixel function through mapPixels, while dither keeps a
 * float copy of the source and feeds each pixel's error into pixels it has yet to visit. Results
 * are returned as new images, and the sources stay unchanged.
 */
#include "GQImageEnhancements.h"

#include "CoverageBleed.h"
#include "Error.h"
#include "GFloatImage.h"
#include "GLogStream.h"
#include "OutOfMemoryError.h"
#include "PaletteReduction.h"

#include <cmath>
#include <functional>

namespace {

using Table = std::array<uchar, 256>;

// Repeats the high bits in the low ones, so that zero stays 0 and the largest value reaches 255:
// with 5 bits, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. The default branch is the 6-bit
// case.
int widen(int q, int bits)
{
    switch (bits) {
    case 1: return q ? 255 : 0;
    case 4: return q * 17;
    case 5: return (q << 3) | (q >> 2);
    default: return (q << 2) | (q >> 4);
    }
}

// Drops the low bits before widening, so 15 at 4 bits becomes 0, although 17 is the closer level.
Table truncatingTable(int bits)
{
    Table table;
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(widen(v >> (8 - bits), bits));
    return table;
}

// Tries all levels and keeps the closest, so 15 at 4 bits becomes 17. A tie keeps the lower level:
// at 5 bits, 4 lies midway between 0 and 8 and becomes 0.
Table nearestTable(int bits)
{
    Table table;
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int q = 1; q < (1 << bits); ++q) {
            if (std::abs(widen(q, bits) - v) < std::abs(best - v))
                best = widen(q, bits);
        }
        table[size_t(v)] = uchar(best);
    }
    return table;
}

struct Tables
{
    Table bits1, bits4, bits5, bits6;
};

const Tables& truncating()
{
    // A local static is built once, even when several threads make the first call.
    static const Tables tables{truncatingTable(1), truncatingTable(4), truncatingTable(5), truncatingTable(6)};
    return tables;
}

const Tables& nearest()
{
    static const Tables tables{nearestTable(1), nearestTable(4), nearestTable(5), nearestTable(6)};
    return tables;
}

// Quantises a pixel to a format of 0..7; false for an invalid format.
bool quantise(const Tables& t, int format, QRgb pixel, QRgb* out)
{
    // Channels come out of QRgb as 0..255, which keeps the table lookups in range. For an invalid
    // format *out is left unwritten, so callers must test the result or set a value beforehand.
    const int a = qAlpha(pixel), r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (format) {
    case 0: *out = qRgba(t.bits1[r], t.bits1[g], t.bits1[b], t.bits1[a]); return true;
    case 1: *out = qRgba(t.bits4[r], t.bits4[g], t.bits4[b], t.bits4[a]); return true;
    // Alpha has a single bit here: up to 127 it becomes 0, from 128 on 255.
    case 2: *out = qRgba(t.bits5[r], t.bits5[g], t.bits5[b], t.bits1[a]); return true;
    case 3: *out = qRgba(t.bits5[r], t.bits5[g], t.bits5[b], t.bits5[a]); return true;
    case 4:
    case 5: *out = pixel; return true;
    case 6: *out = qRgba(r, g, b, 255); return true;
    case 7: *out = qRgba(t.bits5[r], t.bits6[g], t.bits5[b], 255); return true;
    default: return false;
    }
}

int roundChannel(float v)
{
    return int(std::lround(v));
}

// Scales the colours by alpha and leaves alpha itself alone: red 200 at alpha 128 becomes 100, and
// at alpha 0 all colours become 0.
QRgb premultiplied(QRgb p)
{
    const float f = float(qAlpha(p)) / 255.0f;
    return qRgba(roundChannel(float(qRed(p)) * f), roundChannel(float(qGreen(p)) * f),
                 roundChannel(float(qBlue(p)) * f), qAlpha(p));
}

QImage newImage(QSize size, QImage::Format format)
{
    QImage image(size, format);
    // An empty size gives a null image by right; only a null image for a real size means that the
    // allocation failed.
    if (image.isNull() && !size.isEmpty())
        throw OutOfMemoryError();
    return image;
}

QImage mapPixels(const QImage& source, bool premultiply, const std::function<QRgb(QRgb)>& map)
{
    QImage result = newImage(source.size(), QImage::Format_ARGB32);
    for (int x = 0; x < source.width(); ++x) {
        for (int y = 0; y < source.height(); ++y) {
            const QRgb p = source.pixel(x, y);
            // Premultiplying comes before map, so a quantiser sees the scaled colours and its
            // result is stored as it is.
            result.setPixel(x, y, map(premultiply ? premultiplied(p) : p));
        }
    }
    return result;
}

// target maps a source position to its place in the result and must stay within the result's
// sides, which are exchanged when swapSides is set.
QImage rotated(const QImage& image, bool swapSides, const std::function<QPoint(int, int)>& target)
{
    if (image.isNull())
        return QImage();
    QImage result(swapSides ? image.height() : image.width(), swapSides ? image.width() : image.height(),
                  image.format());
    if (result.isNull())
        throw OutOfMemoryError();
    // The colour table has to be set before the pixels, because setPixel refuses an index that the
    // table does not hold.
    result.setColorTable(image.colorTable());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint to = target(x, y);
            // For Indexed8, setPixel takes a palette index instead of a colour, so indices are
            // copied and the palette stays the same.
            result.setPixel(to, image.format() == QImage::Format_Indexed8 ? uint(image.pixelIndex(x, y))
                                                                          : image.pixel(x, y));
        }
    }
    return result;
}

} // namespace

QImage GQImageEnhancements::bleed(QImage image, int maxDistance, int copyAlpha)
{
    if (image.isNull())
        return image;
    if (image.width() > MaxBleedSide || image.height() > MaxBleedSide)
        throw Error(QStringLiteral("Image too large for bleeding: %1 x %2 pixels (at most %3 per side)")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(MaxBleedSide));
    const QImage::Format format = image.format();
    const bool alphaOnTop = format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
    QImage work = alphaOnTop ? image : image.convertToFormat(QImage::Format_ARGB32);
    // bits() detaches the pixels from the caller's image, which shares them until then. It gives
    // null when the detaching or the conversion above ran out of memory.
    if (work.bits() == nullptr)
        throw OutOfMemoryError();
    // The stride is passed in pixels of four bytes, not in bytes. The pixels are changed in place,
    // so work must outlive the call.
    CoverageBleed(reinterpret_cast<QRgb*>(work.bits()), work.bytesPerLine() / 4, work.width(), work.height(),
                  maxDistance)
        .apply(copyAlpha != 0);
    return alphaOnTop ? work : work.convertToFormat(format);
}

// Compares the colours that pixel() reports, not the storage: an indexed and an ARGB32 image with
// equal colours are the same. It stops at the first difference, going down the columns, and logs
// it.
bool GQImageEnhancements::deepCompare(const QImage& a, const QImage& b)
{
    if (a.width() != b.width()) {
        gWarning() << "image differs in width: " << a.width() << " != " << b.width();
        return false;
    }
    if (a.height() != b.height()) {
        gWarning() << "image differs in height: " << a.height() << " != " << b.height();
        return false;
    }
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                gWarning() << "image differs: " << x << y << a.pixel(x, y) << " != " << b.pixel(x, y);
                return false;
            }
        }
    }
    return true;
}

QImage GQImageEnhancements::horizontalGradient(QSize size, QRgb from, QRgb to)
{
    QImage result = newImage(size, QImage::Format_ARGB32);
    auto blend = [](int a, int b, double t) { return int(std::lround(a + t * (b - a))); };
    for (int x = 0; x < size.width(); ++x) {
        // Dividing by the width makes the first column exactly from, while to would fall one
        // column past the right edge: four columns from 0 to 200 hold 0, 50, 100 and 150.
        const double t = double(x) / size.width();
        const QRgb p = qRgba(blend(qRed(from), qRed(to), t), blend(qGreen(from), qGreen(to), t),
                             blend(qBlue(from), qBlue(to), t), blend(qAlpha(from), qAlpha(to), t));
        for (int y = 0; y < size.height(); ++y)
            result.setPixel(x, y, p);
    }
    return result;
}

QImage GQImageEnhancements::premultiply(const QImage& image)
{
    return mapPixels(image, true, [](QRgb p) { return p; });
}

// Sets pixels of alpha 0 to plain 0, so that leftover colours such as 0x00FFFFFF become equal.
// Pixels of alpha 1 and above keep their colour.
QImage GQImageEnhancements::clearTransparentPixels(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (qAlpha(row[x]) == 0)
                row[x] = 0;
    }
    return result;
}

// Only alpha 0 counts; partly transparent pixels do not.
bool GQImageEnhancements::hasTransparentPixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) == 0)
                return true;
    }
    return false;
}

// Bounds the pixels whose alpha is above the threshold. With 0 it takes in everything not fully
// transparent, and with a negative threshold the whole image. Returns an empty rectangle when no
// pixel qualifies.
QRect GQImageEnhancements::alphaBoundingRect(const QImage& image, int threshold)
{
    // Only the top byte is read below, and premultiplying does not change it, so both formats do
    // without a conversion.
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32);
    // left starts past the last column and right before the first, so the first hit sets both; top
    // stays -1 until a row has one.
    int left = argb.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        bool found = false;
        for (int x = 0; x < argb.width(); ++x) {
            if (int(row[x] >> 24) <= threshold)
                continue;
            found = true;
            left = qMin(left, x);
            right = qMax(right, x);
            // nothing between here and the rightmost column found so far can widen the box
            x = qMax(x, right);
        }
        if (found) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return QRect();
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

QImage GQImageEnhancements::rotated180(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // In a 4 x 3 image, (0, 0) goes to (3, 2).
    return rotated(image, false, [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); });
}

QImage GQImageEnhancements::rotatedLeft(const QImage& image)
{
    const int w = image.width();
    // Anticlockwise: in a 4 x 3 image the top right pixel (3, 0) goes to (0, 0) of the 3 x 4
    // result.
    return rotated(image, true, [w](int x, int y) { return QPoint(y, w - 1 - x); });
}

QImage GQImageEnhancements::rotatedRight(const QImage& image)
{
    const int h = image.height();
    // Clockwise: in a 4 x 3 image the top left pixel (0, 0) goes to (2, 0), the top right of the
    // result.
    return rotated(image, true, [h](int x, int y) { return QPoint(h - 1 - y, x); });
}

QRgb GQImageEnhancements::quant_linear(QuantFormat format, QRgb pixel)
{
    QRgb out;
    // An invalid format throws here, whereas quant_nearest hands the pixel back unchanged.
    if (!quantise(truncating(), format, pixel, &out))
        throw Error(QStringLiteral("Invalid pixel format for quant_linear"));
    return out;
}

QImage GQImageEnhancements::quant_linear(const QImage& image, QuantFormat format, bool premultiply)
{
    return mapPixels(image, premultiply, [format](QRgb p) { return quant_linear(format, p); });
}

QRgb GQImageEnhancements::quant_nearest(QuantFormat format, QRgb pixel)
{
    QRgb out;
    return quantise(nearest(), format, pixel, &out) ? out : pixel;
}

QImage GQImageEnhancements::quant_nearest(const QImage& image, QuantFormat format, bool premultiply)
{
    return mapPixels(image, premultiply, [format](QRgb p) { return quant_nearest(format, p); });
}

GQImageEnhancements::FloatPixel GQImageEnhancements::quant_nearest(QuantFormat format, const FloatPixel& pixel)
{
    // Diffused errors can push a channel below 0 or above 255; without the clamp, qRgba would wrap
    // it: 260 would become 4.
    auto clamp = [](float v) { return qBound(0, roundChannel(v), 255); };
    const QRgb rounded = qRgba(clamp(pixel[0]), clamp(pixel[1]), clamp(pixel[2]), clamp(pixel[3]));
    // Starting from the rounded pixel covers formats 4 and 5, and also an invalid one, for which
    // quantise writes nothing.
    QRgb out = rounded;
    if (format == 6)
        out = qRgba(qRed(rounded), qGreen(rounded), qBlue(rounded), 255);
    else if (format != 4 && format != 5)
        quantise(nearest(), format, rounded, &out);
    return {float(qRed(out)), float(qGreen(out)), float(qBlue(out)), float(qAlpha(out))};
}

QImage GQImageEnhancements::dither(int method, const QImage& source, QuantFormat format, bool ditherAlpha,
                                   bool premultiply)
{
    // The copy is taken without premultiplying, because the alpha to scale by is known only after
    // the errors of earlier pixels have arrived.
    GFloatImage image(source, false);
    QImage result = newImage(source.size(), QImage::Format_ARGB32);
    struct Spread { int dx, dy; float weight; };
    // Offsets point right or to lower rows, so with the scan below an error reaches only pixels
    // not yet quantised. The floyd weights add up to 16 sixteenths and pass on the whole error;
    // the six atkinson shares of an eighth pass on three quarters.
    static const Spread floyd[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
    static const Spread atkinson[] = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const GFloatImage::Pixel p = image.pixel(x, y);
            FloatPixel q;
            GFloatImage::Pixel error;
            if (premultiply) {
                // Alpha is quantised first and the colours are scaled by that result, so they
                // match the alpha that is actually stored.
                const float qa = quant_nearest(format, FloatPixel{p.r, p.g, p.b, p.a})[3];
                const float f = qa / 255.0f;
                const FloatPixel scaled{p.r * f, p.g * f, p.b * f, qa};
                q = quant_nearest(format, scaled);
                error = {q[0] - scaled[0], q[1] - scaled[1], q[2] - scaled[2], 0};
            } else {
                q = quant_nearest(format, FloatPixel{p.r, p.g, p.b, p.a});
                // Weighting by alpha keeps the colour of a barely visible pixel from tinting its
                // neighbours; at alpha 0 no colour error is passed on.
                const float f = float(qBound(0, roundChannel(p.a), 255)) / 255.0f;
                error = {(q[0] - p.r) * f, (q[1] - p.g) * f, (q[2] - p.b) * f, 0};
            }
            // Without ditherAlpha, alpha is still quantised, but its error is dropped.
            error.a = ditherAlpha ? q[3] - p.a : 0.0f;
            result.setPixel(x, y, qRgba(int(q[0]), int(q[1]), int(q[2]), int(q[3])));
            // For other methods nothing is spread, and the result is plain nearest quantising.
            if (method == 2 || method == 3) {
                for (const Spread& s : floyd)
                    image.diffuse(x + s.dx, y + s.dy, s.weight * (1.0f / 16.0f), 1.0f, error);
            } else if (method == 4 || method == 5) {
                for (const Spread& s : atkinson)
                    image.diffuse(x + s.dx, y + s.dy, 0.125f, 1.0f, error);
            }
        }
    }
    return result;
}

QImage GQImageEnhancements::toIndexed8(const QImage& image)
{
    return reduceToPalette(image);
}
