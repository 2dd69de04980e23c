#include "TGALoaderPlugin.h"

#include "AtomicFileWriter.h"
#include "Error.h"
#include "ImageFileBytes.h"
#include "RegularFile.h"
#include "TgaCodec.h"

namespace QtUniversalImageLoader {

TGALoaderPlugin::TGALoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("tga")}, QStringLiteral("TGA"))
{
}

void TGALoaderPlugin::write(const QString& path, const QImage& image, const QString&, const WriteOptions&)
{
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        throw Error(QStringLiteral("%1: Image does not fit size constraints for TGA (1..65535px)").arg(path));
    AtomicFileWriter::write(path, TgaCodec::encode(image), QStringLiteral("%1: Can't open file for writing"));
}

QImage TGALoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    info->format = QStringLiteral("tga");
    const QByteArray data =
        ImageFileBytes::read(path, QStringLiteral("%1: Failed to open file for reading").arg(path));
    QImage image;
    switch (TgaCodec::decode(data, &image)) {
    case TgaCodec::Status::Ok:
        return image;
    case TgaCodec::Status::TooLarge:
        throw Error(QStringLiteral("Failed to load image: ") + path);
    case TgaCodec::Status::OutOfMemory:
        throw Error(QStringLiteral("Out of memory while loading tga file"));
    default:
        throw Error(QStringLiteral("%1: Failed to decode TGA data").arg(path));
    }
}

QSize TGALoaderPlugin::readSize(const QString& path)
{
    try {
        const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
        const QSize size = TgaCodec::size(file->readHead(TgaCodec::HeaderSize), file->size());
        if (size.isValid())
            return size;
    } catch (const Error&) {
    }
    // The whole read gives the reason.
    return ImageLoaderPlugin::readSize(path);
}

QMap<QString, QString> TGALoaderPlugin::formats() const
{
    return {{QStringLiteral("tga"), QStringLiteral("Targa image format")}};
}

} // namespace QtUniversalImageLoader
