/*
 * Encodes an image with libwebp into memory and then hands the finished bytes to the atomic file
 * writer. An encoding failure thus throws before the destination is touched. The pixels are
 * repacked as tightly as possible into RGB or RGBA first, imported into a WebP picture, and
 * collected through a callback as the encoder produces output.
 */
#include "WebpFileWriter.h"

#include "AtomicFileWriter.h"
#include "Error.h"

#include <webp/encode.h>

#include <vector>

namespace QtUniversalImageLoader {

namespace {

// The encoder may call this several times with successive pieces, hence the append. A return of 0
// would abort the encoding.
int writeToBytes(const uint8_t* data, size_t size, const WebPPicture* picture)
{
    static_cast<QByteArray*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), qsizetype(size));
    return 1;
}

// Empty on failure.
QByteArray encode(const QImage& image, int quality)
{
    const int width = image.width();
    const int height = image.height();
    // WebP cannot store a side longer than 16383 pixels.
    if (width < 1 || height < 1 || width > 16383 || height > 16383)
        return QByteArray();
    // The cast sends negative values to lossless as well: -1 becomes 4294967295, while 100 is
    // still lossy.
    const bool lossless = unsigned(quality) > 100;
    const bool alpha = image.hasAlphaChannel();
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> buffer(size_t(width) * size_t(height) * size_t(channels));
    // Also undoes premultiplied alpha, so the bytes below are straight colours, as WebP expects.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return QByteArray();
    uint8_t* out = buffer.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            *out++ = uint8_t(qRed(row[x]));
            *out++ = uint8_t(qGreen(row[x]));
            *out++ = uint8_t(qBlue(row[x]));
            if (alpha)
                *out++ = uint8_t(qAlpha(row[x]));
        }
    }

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, lossless ? 100.0f : float(quality)) || !WebPPictureInit(&picture))
        return QByteArray();
    // Set after the preset, which initialises the whole configuration and would overwrite it.
    config.lossless = lossless ? 1 : 0;
    config.exact = 1;  // texture gutters depend on the colour under transparent pixels
    picture.width = width;
    picture.height = height;
    // Has to be set before the import, which fills either the ARGB or the YUV planes depending on
    // it. Lossless encoding works on ARGB.
    picture.use_argb = lossless ? 1 : 0;
    QByteArray bytes;
    picture.writer = writeToBytes;
    picture.custom_ptr = &bytes;
    const int imported = alpha ? WebPPictureImportRGBA(&picture, buffer.data(), width * 4)
                               : WebPPictureImportRGB(&picture, buffer.data(), width * 3);
    const bool ok = imported && WebPEncode(&config, &picture);
    // Releases the planes that the import allocated, after success and failure alike. The output
    // is unaffected, as it lives in the byte array.
    WebPPictureFree(&picture);
    return ok ? bytes : QByteArray();
}

} // namespace

void WebpFileWriter::write(const QString& path, const QImage& image, int quality)
{
    const QByteArray bytes = encode(image, quality);
    if (bytes.isEmpty())
        throw Error(QStringLiteral("Failed to encode webp data: %1").arg(path));
    AtomicFileWriter::write(path, bytes, QStringLiteral("Failed to open file %1"));
}

} // namespace QtUniversalImageLoader
