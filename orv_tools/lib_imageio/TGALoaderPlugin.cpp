/*
 * Moves TGA images between files and QImage, leaving the byte format to TgaCodec. A full read
 * parses the header before the pixels, so a broken header or a size over the allocation limit is
 * refused before decoding starts. The size query uses the same header parser on the head of the
 * file alone.
 */
#include "TGALoaderPlugin.h"

#include "AtomicFileWriter.h"
#include "Error.h"
#include "ImageAllocationLimit.h"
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
    // Checked before encoding, so a refused image leaves the file at path untouched. A null image
    // gets the same message.
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        throw Error(QStringLiteral("%1: Image does not fit size constraints for TGA (1..65535px)").arg(path));
    AtomicFileWriter::write(path, TgaCodec::encode(image), QStringLiteral("%1: Can't open file for writing"));
}

QImage TGALoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    info->format = QStringLiteral("tga");
    const QByteArray data =
        ImageFileBytes::read(path, QStringLiteral("%1: Failed to open file for reading").arg(path));
    QSize size;
    TgaCodec::readHeader(data, &size).throwDataError(path);
    ImageAllocationLimit::check(path, size.width(), size.height());
    QImage image;
    const DecodeResult result = TgaCodec::decode(data, &image);
    result.throwDataError(path);
    // The order sorts the failures: data errors have already thrown, a size refusal is worded by
    // the limit check, and whatever status is left, including TooLarge if that check lets the size
    // pass, is reported as lack of memory.
    if (result.status == DecodeResult::Status::TooLarge)
        ImageAllocationLimit::check(path, size.width(), size.height());
    if (!result.ok())
        throw Error(QStringLiteral("Out of memory while loading tga file"));
    return image;
}

QSize TGALoaderPlugin::readSize(const QString& path)
{
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    QSize size;
    TgaCodec::readHeader(file->readHead(TgaCodec::HeaderSize), &size).throwDataError(path);
    return size;
}

QMap<QString, QString> TGALoaderPlugin::formats() const
{
    return {{QStringLiteral("tga"), QStringLiteral("Targa image format")}};
}

} // namespace QtUniversalImageLoader
