#include "WorkBuffer.h"

#include <DistanceTransform.h>

#include <OutOfMemoryError.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

// Every combination of the six flags must be a valid colour index.
QList<QRgb> flagColorTable()
{
    QList<QRgb> table(64);
    for (int i = 0; i < 64; ++i)
        table[i] = qRgb(i & 15, (i & WorkBuffer::Outside) ? 0 : 200, 128);
    return table;
}

template <typename T>
std::vector<T> zeroFilled(int w, int h)
{
    const size_t count = WorkBuffer::pixelCount(w, h, sizeof(T));
    try {
        return std::vector<T>(count, T());
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
}

} // namespace

WorkBuffer::WorkBuffer(const QImage& source, int alphaThreshold, int border)
    : QImage(source.width(), source.height(), QImage::Format_Indexed8),
      w(source.width()),
      h(source.height())
{
    if (w == 0 || h == 0)
        return;
    if (isNull())
        throw OutOfMemoryError();
    setColorTable(flagColorTable());
    pixels = bits();
    stride = bytesPerLine();

    const QImage alphaSource = source.format() == QImage::Format_Alpha8
                                   ? source
                                   : source.convertToFormat(QImage::Format_ARGB32);
    if (alphaSource.isNull())
        throw OutOfMemoryError();
    const bool alpha8 = alphaSource.format() == QImage::Format_Alpha8;
    for (int y = 0; y < h; ++y) {
        const uchar* in = alphaSource.constScanLine(y);
        uchar* out = scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int alpha = alpha8 ? in[x] : qAlpha(reinterpret_cast<const QRgb*>(in)[x]);
            out[x] = alpha > alphaThreshold ? 0 : Outside;
        }
    }
    if (border != 0)
        applyBorder(border);
}

WorkBuffer::~WorkBuffer() = default;

size_t WorkBuffer::pixelCount(int w, int h, size_t elementSize)
{
    if (w < 0 || h < 0)
        throw OutOfMemoryError();
    const size_t count = size_t(w) * size_t(h);
    if (h != 0 && count / size_t(h) != size_t(w))
        throw OutOfMemoryError();
    if (count > std::numeric_limits<size_t>::max() / 2 / elementSize)
        throw OutOfMemoryError();
    return count;
}

QList<double> WorkBuffer::distanceField(const double* img, int w, int h)
{
    std::vector<double> gx = zeroFilled<double>(w, h);
    std::vector<double> gy = zeroFilled<double>(w, h);
    computeGradient(img, w, h, gx.data(), gy.data());

    std::vector<int16_t> distx = zeroFilled<int16_t>(w, h);
    std::vector<int16_t> disty = zeroFilled<int16_t>(w, h);
    const size_t count = pixelCount(w, h, sizeof(double));
    if (count > size_t(std::numeric_limits<qsizetype>::max()))
        throw OutOfMemoryError();
    QList<double> result;
    try {
        result = QList<double>(qsizetype(count), 0.0);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    if (count > 0)
        edtaa3(img, gx.data(), gy.data(), w, h, distx.data(), disty.data(), result.data());
    return result;
}

void WorkBuffer::applyBorder(int border)
{
    if (w == 0 || h == 0)
        return;
    std::vector<double> img = zeroFilled<double>(w, h);
    const double insideValue = border > 0 ? 1.0 : 0.0;
    const double outsideValue = border > 0 ? 0.0 : 1.0;
    for (int y = 0; y < h; ++y) {
        const uchar* line = constScanLine(y);
        for (int x = 0; x < w; ++x)
            img[size_t(y) * w + x] = (line[x] & Outside) ? outsideValue : insideValue;
    }
    const QList<double> d = distanceField(img.data(), w, h);

    for (int y = 0; y < h; ++y) {
        uchar* line = scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double distance = d[qsizetype(y) * w + x];
            if (border > 0 && distance <= border)
                line[x] = 0;
            else if (border < 0 && -border >= distance + 0.3)
                line[x] = Outside;
        }
    }
}
