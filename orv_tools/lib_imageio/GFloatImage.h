#pragma once

#include <QImage>

#include <cstddef>
#include <memory>

// A floating-point RGBA copy of an image (channels on the 0..255 scale) on which dithering
// accumulates its quantisation errors.
class GFloatImage
{
public:
    struct Pixel
    {
        float r = 0, g = 0, b = 0, a = 0;
    };

    GFloatImage(const QImage& image, bool premultiply);
    GFloatImage(const GFloatImage&) = delete;
    GFloatImage& operator=(const GFloatImage&) = delete;
    virtual ~GFloatImage();

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Four zeros outside the image.
    Pixel pixel(int x, int y) const;
    // Subtracts weight * error / divisor from each channel; nothing outside the image.
    void diffuse(int x, int y, float weight, float divisor, const Pixel& error);

private:
    std::unique_ptr<Pixel[]> m_pixels;
    int m_width;
    int m_height;
};
