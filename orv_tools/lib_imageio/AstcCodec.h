#pragma once

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// The one place that names the ASTC library (astcenc). LDR profiles only: sRGB or linear
// as the caller says; 2D blocks of 16 bytes in row order, as .astc and KTX files store them.
// Every operation first checks the processor (requireCpuSupport).
class AstcCodec
{
public:
    // quality: astcenc's effort 0..100 (60 is its "medium"). threads: 0 = ideal thread count.
    static QByteArray compress(const QImage& image, int blockWidth, int blockHeight, float quality, bool srgb,
                               int threads = 0);
    // Throws Error when the data is not exactly the size the dimensions need.
    static QImage decompress(const QByteArray& blocks, int width, int height, int blockWidth, int blockHeight,
                             bool srgb);
    static qint64 compressedSize(int width, int height, int blockWidth, int blockHeight);

    // Throws the AVX2 error when ORV_ASTC_SIMULATE_UNSUPPORTED_CPU holds a non-zero integer
    // (read on every call) or the processor lacks AVX2 and its OS support (tested once).
    static void requireCpuSupport();
};

} // namespace QtUniversalImageLoader
