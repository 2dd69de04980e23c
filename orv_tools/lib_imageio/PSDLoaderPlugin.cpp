#include "PSDLoaderPlugin.h"

#include "Error.h"
#include "ImageFileBytes.h"
#include "PsdCodec.h"


namespace QtUniversalImageLoader {

PSDLoaderPlugin::PSDLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("psd")}, QStringLiteral("PSD"))
{
}

void PSDLoaderPlugin::write(const QString&, const QImage&, const QString&, const WriteOptions&)
{
    throw Error(QStringLiteral("PSD files are only supported for reading."));
}

QImage PSDLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    const QByteArray data = ImageFileBytes::read(path, QStringLiteral("Failed to open psd file: ") + path);
    QImage image;
    switch (PsdCodec::decode(data, &image)) {
    case PsdCodec::Status::Ok:
        break;
    case PsdCodec::Status::TooLarge:
        throw Error(QStringLiteral("Failed to load image: ") + path);
    case PsdCodec::Status::OutOfMemory:
        throw Error(QStringLiteral("Out of memory while loading psd file: ") + path);
    default:
        throw Error(QStringLiteral("Failed to load image: ") + path);
    }
    PsdCodec::removeWhiteMatte(image);
    info->format = QStringLiteral("psd");
    return image;
}

QMap<QString, QString> PSDLoaderPlugin::formats() const
{
    return {{QStringLiteral("psd"), QStringLiteral("Photoshop image format")}};
}

} // namespace QtUniversalImageLoader
