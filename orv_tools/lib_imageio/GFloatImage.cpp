/*
 * Holds an image as floats so that fractions and values outside 0..255 survive between dithering
 * steps. The constructor fills a row-major array, pixel() reads it and diffuse() changes it in
 * place. Both ignore coordinates outside the image, so callers can spread errors over the edges
 * without checks of their own.
 */
#include "GFloatImage.h"

#include "OutOfMemoryError.h"

#include <new>

namespace {

std::size_t pixelCount(int width, int height)
{
    const std::size_t w = std::size_t(qMax(0, width));
    const std::size_t h = std::size_t(qMax(0, height));
    // Dividing instead of multiplying keeps the test itself from overflowing; h is checked first
    // because it is a divisor.
    if (h != 0 && w > std::size_t(-1) / sizeof(GFloatImage::Pixel) / h)
        throw OutOfMemoryError();
    return w * h;
}

} // namespace

GFloatImage::GFloatImage(const QImage& image, bool premultiply)
    : m_width(image.width()), m_height(image.height())
{
    const std::size_t count = pixelCount(m_width, m_height);
    m_pixels.reset(new (std::nothrow) Pixel[count]());
    if (!m_pixels)
        throw OutOfMemoryError();
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const QRgb p = image.pixel(x, y);
            Pixel& out = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
            // The product is not rounded: red 200 at alpha 128 becomes about 100.4.
            const float factor = premultiply ? float(qAlpha(p) / 255.0) : 1.0f;
            out.r = float(qRed(p)) * factor;
            out.g = float(qGreen(p)) * factor;
            out.b = float(qBlue(p)) * factor;
            out.a = float(qAlpha(p));
        }
    }
}

GFloatImage::~GFloatImage() = default;

GFloatImage::Pixel GFloatImage::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Pixel();
    return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

void GFloatImage::diffuse(int x, int y, float weight, float divisor, const Pixel& error)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Pixel& p = m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    // The error is the quantised value minus the wanted one, so it is subtracted: 100 stored as
    // 102 takes 2 * 7 / 16 = 0.875 from a neighbour of weight 7/16. Nothing is clamped here.
    p.r -= weight * error.r / divisor;
    p.g -= weight * error.g / divisor;
    p.b -= weight * error.b / divisor;
    p.a -= weight * error.a / divisor;
}
