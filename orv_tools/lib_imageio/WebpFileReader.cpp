/*
 * Reads WebP files through libwebp, either the whole image or only its size. Both paths first let
 * the library parse the headers and refuse animations. A full read then checks the declared
 * dimensions and file length before it allocates the image, and the decoder writes directly into
 * that image's memory. Library status codes become exceptions in one place.
 */
#include "WebpFileReader.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageDataErrors.h"
#include "ImageFileBytes.h"
#include "OutOfMemoryError.h"
#include "RegularFile.h"

#include <QtEndian>

#include <webp/decode.h>

namespace QtUniversalImageLoader {

namespace {

// The RIFF header, the VP8X chunk and the start of the image chunk tell the size.
constexpr qint64 HeadersSize = 64;

// Returns only for success, so callers can go on without testing the status themselves.
void throwFor(const QString& path, VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OK:
        return;
    case VP8_STATUS_NOT_ENOUGH_DATA:
        throw ImageDataErrors::truncated(path);
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        throw ImageDataErrors::unsupportedVariant(path, QStringLiteral("a WebP feature the decoder lacks"));
    case VP8_STATUS_OUT_OF_MEMORY:
        throw OutOfMemoryError();
    default:
        throw ImageDataErrors::damaged(path);
    }
}

WebPBitstreamFeatures featuresOf(const QString& path, const QByteArray& data)
{
    WebPBitstreamFeatures features;
    throwFor(path, WebPGetFeatures(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), &features));
    // The decoding call used here handles still images, so an animation is refused while only its
    // headers have been read.
    if (features.has_animation)
        throw ImageDataErrors::unsupportedVariant(path, QStringLiteral("an animated WebP"));
    return features;
}

} // namespace

QImage WebpFileReader::read(const QString& path)
{
    const QByteArray data = ImageFileBytes::read(path, QStringLiteral("Failed to open file %1").arg(path));
    const WebPBitstreamFeatures features = featuresOf(path, data);
    ImageAllocationLimit::check(path, features.width, features.height);
    // The RIFF header declares the file's length: a shorter file is refused before the image is
    // allocated, as the decoder would refuse it after.
    if (data.startsWith("RIFF") && qint64(qFromLittleEndian<quint32>(data.constData() + 4)) + 8 > data.size())
        throw ImageDataErrors::truncated(path);
    QImage image(features.width, features.height, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        throw OutOfMemoryError();
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    // Blue, green, red, alpha in memory is how a QRgb lies on a little-endian machine, so no
    // conversion pass is needed afterwards.
    config.output.colorspace = MODE_BGRA;
    // Makes the decoder write into the image's own buffer, which must therefore stay alive and
    // undetached until WebPDecode returns. The stride is the image's, as its rows may be padded.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status =
        WebPDecode(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), &config);
    // Comes before the status check, which may throw. External memory is not freed by it, so the
    // image keeps its pixels.
    WebPFreeDecBuffer(&config.output);
    throwFor(path, status);
    return image;
}

QSize WebpFileReader::readSize(const QString& path)
{
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    // The features come from the headers alone, so a short head of the file is enough, and a large
    // file is not loaded for its size.
    const WebPBitstreamFeatures features = featuresOf(path, file->readHead(HeadersSize));
    return QSize(features.width, features.height);
}

} // namespace QtUniversalImageLoader
