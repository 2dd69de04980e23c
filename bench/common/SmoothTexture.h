#pragma once

#include <QImage>

#include <cmath>

// An opaque texture of smooth colour waves, different for each seed: compresses like a photograph
// rather than like noise or a flat colour.
inline QImage smoothTexture(int side, int seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double u = x * 0.01 + seed, v = y * 0.013;
            row[x] = qRgb(int(127 + 120 * std::sin(u + v)), int(127 + 120 * std::cos(u * 2 - v)),
                          int(127 + 120 * std::sin(v * 3 + seed)));
        }
    }
    return image;
}
