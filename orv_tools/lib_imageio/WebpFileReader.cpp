#include "WebpFileReader.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageFileBytes.h"

#include <webp/decode.h>

namespace QtUniversalImageLoader {

QImage WebpFileReader::read(const QString& path)
{
    const QByteArray data = ImageFileBytes::read(path, QStringLiteral("Failed to open file %1").arg(path));
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, size_t(data.size()), &features) == VP8_STATUS_OK) {
        ImageAllocationLimit::check(path, features.width, features.height);
        QImage image(features.width, features.height,
                     features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (!image.isNull()
            && WebPDecodeBGRAInto(bytes, size_t(data.size()), image.bits(), size_t(image.sizeInBytes()),
                                  int(image.bytesPerLine())))
            return image;
    }
    throw Error(QStringLiteral("Failed to decode webp data: %1").arg(path));
}

} // namespace QtUniversalImageLoader
