#pragma once

#include <QImage>
#include <QIODevice>
#include <QThreadPool>

namespace QtUniversalImageLoader {

struct PngEncoderOptions
{
    int compressionLevel = 9;  // deflate level 0..9
    int threadCount = 0;       // bands in flight at once; below 1: the pool's threads plus 2
    int priority = 0;          // priority of the band tasks on the pool
};

// True when PngEncoder can write the image as it is; the rest (colour spaces, text,
// offsets, grey palettes, other formats) is left to Qt's own PNG writer.
bool hasPngFastPath(const QImage& image);

// The image loader's own pool, shared by the band encoder and the PNG optimiser.
QThreadPool* loaderThreadPool();

// Writes an 8-bit PNG whose image data is deflated in horizontal bands of about 1 MiB in
// parallel (LibdeflateAdapter), joined into one zlib stream; the bytes do not depend on the
// thread count.
class PngEncoder
{
public:
    static void encode(const PngEncoderOptions& options, const QImage& image, QIODevice* device);
};

} // namespace QtUniversalImageLoader
