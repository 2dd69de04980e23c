/*
 * Registers the "webp" extension with the image loader and forwards reading, size queries and
 * writing to the WebP file classes.
 */
#include "WebpLoaderPlugin.h"

#include "WebpFileReader.h"
#include "WebpFileWriter.h"

namespace QtUniversalImageLoader {

WebpLoaderPlugin::WebpLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("webp")}, QStringLiteral("WEBP"))
{
}

void WebpLoaderPlugin::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    // Quality is the only option passed on; its default of 100 is still lossy, and lossless needs
    // a higher value.
    WebpFileWriter::write(path, image, options.quality);
}

QImage WebpLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    // Set before decoding, so the format is filled in even when the read throws. The pointer is
    // not tested and must not be null.
    info->format = QStringLiteral("webp");
    return WebpFileReader::read(path);
}

QSize WebpLoaderPlugin::readSize(const QString& path)
{
    return WebpFileReader::readSize(path);
}

QMap<QString, QString> WebpLoaderPlugin::formats() const
{
    return {{QStringLiteral("webp"), QStringLiteral("WebP format")}};
}

} // namespace QtUniversalImageLoader
