#pragma once

#include <QImage>
#include <QList>

#include <cstddef>

// The outline tracer's private flag image: one byte of flags per pixel of the traced image.
class WorkBuffer : public QImage
{
public:
    enum Flag : uchar {
        EdgeTop = 1,
        EdgeRight = 2,
        EdgeBottom = 4,
        EdgeLeft = 8,
        Outside = 16,
        Visited = 32,
    };

    // Pixels with an alpha above alphaThreshold are inside; border grows (> 0) or shrinks (< 0)
    // the inside region by that distance in pixels. Throws OutOfMemoryError.
    WorkBuffer(const QImage& source, int alphaThreshold, int border);
    ~WorkBuffer() override;

    const int w;
    const int h;

    uchar flags(int x, int y) const { return pixels[y * stride + x]; }
    bool hasFlag(int x, int y, Flag flag) const { return (pixels[y * stride + x] & flag) != 0; }
    void setFlag(int x, int y, Flag flag) { pixels[y * stride + x] |= flag; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    void applyBorder(int border);

    // Distance of every pixel of the coverage image img to the covered object's edge.
    static QList<double> distanceField(const double* img, int w, int h);

    // w × h as an allocation count; throws OutOfMemoryError when no buffer of that many
    // elements of elementSize bytes can exist.
    static size_t pixelCount(int w, int h, size_t elementSize);

private:
    // The flag bytes, taken once: the buffer is never shared while the tracer writes to it.
    uchar* pixels = nullptr;
    qsizetype stride = 0;
};
