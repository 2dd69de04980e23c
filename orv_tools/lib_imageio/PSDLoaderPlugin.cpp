#include "PSDLoaderPlugin.h"

#include "Error.h"
#include "PsdCodec.h"

#include <QFile>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Failed to open psd file: ") + path);
    const QByteArray data = file.readAll();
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
