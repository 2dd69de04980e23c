#include "PSDLoaderPlugin.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageFileBytes.h"
#include "PsdCodec.h"
#include "RegularFile.h"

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
    QSize size;
    PsdCodec::readHeader(data.left(PsdCodec::HeaderSize), &size).throwDataError(path);
    ImageAllocationLimit::check(path, size.width(), size.height());
    QImage image;
    const DecodeResult result = PsdCodec::decode(data, &image);
    result.throwDataError(path);
    if (result.status == DecodeResult::Status::TooLarge)
        ImageAllocationLimit::check(path, size.width(), size.height());
    if (!result.ok())
        throw Error(QStringLiteral("Out of memory while loading psd file: ") + path);
    PsdCodec::removeWhiteMatte(image);
    info->format = QStringLiteral("psd");
    return image;
}

QSize PSDLoaderPlugin::readSize(const QString& path)
{
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    QSize size;
    PsdCodec::readHeader(file->readHead(PsdCodec::HeaderSize), &size).throwDataError(path);
    return size;
}

QMap<QString, QString> PSDLoaderPlugin::formats() const
{
    return {{QStringLiteral("psd"), QStringLiteral("Photoshop image format")}};
}

} // namespace QtUniversalImageLoader
