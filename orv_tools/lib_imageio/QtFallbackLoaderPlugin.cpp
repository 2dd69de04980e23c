#include "QtFallbackLoaderPlugin.h"

#include "Error.h"
#include "ImageFileBytes.h"
#include "ImageLoader.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace QtUniversalImageLoader {

namespace {

QStringList suffixesLeftOver(const ImageLoader* loader)
{
    const QStringList taken = loader->allExtensions();
    QStringList result;
    const QList<QByteArray> qtFormats = QImageReader::supportedImageFormats();
    for (const QByteArray& name : qtFormats) {
        const QString format = QString::fromUtf8(name);
        if (taken.contains(format, Qt::CaseInsensitive) && loader->canReadFormat(format)
            && loader->canWriteFormat(format))
            continue;
        if (!result.contains(format, Qt::CaseInsensitive))
            result.append(format);
    }
    return result;
}

const QMap<QString, QString>& descriptions()
{
    static const QMap<QString, QString> table = {
        {"bmp", "Bitmap"},
        {"gif", "Graphics Interchange Format"},
        {"ico", "Icon (Windows)"},
        {"jpg", "Joint Photographic Experts Group"},
        {"jpeg", "Joint Photographic Experts Group"},
        {"mng", "Multiple-image Network Graphics"},
        {"pbm", "Portable Bitmap"},
        {"pgm", "Portable Gray Map"},
        {"png", "Portable Network Graphics"},
        {"ppm", "Netpbm color image format"},
        {"svg", "Scalable Vector Graphics"},
        {"svgz", "Scalable Vector Graphics"},
        {"tga", "Targe Image Format"},
        {"tif", "Tagged Image Format"},
        {"tiff", "Tagged Image Format"},
        {"xbm", "X Bitmap"},
        {"xpm", "X Pixmap"},
        {"webp", "WebP format"},
    };
    return table;
}

} // namespace

QtFallbackLoaderPlugin::QtFallbackLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, suffixesLeftOver(loader), QStringLiteral("qt-fallback"))
{
}

void QtFallbackLoaderPlugin::write(const QString& path, const QImage& image, const QString& format,
                                   const WriteOptions& options)
{
    QSaveFile file(path);
    // Unbuffered: commit() flushes a buffer without noticing that the flush failed, and would
    // put a truncated file in place as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("%1: Failed to write file").arg(path));
    QImageWriter writer(&file, format.toUtf8());
    writer.setQuality(format == QLatin1String("webp") && unsigned(options.quality) > 100 ? 100 : options.quality);
    if (format == QLatin1String("tiff"))
        writer.setCompression(1);
    if (!writer.write(image) || !file.commit())
        throw Error(QStringLiteral("%1: Failed to write file").arg(path));
}

QImage QtFallbackLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    const QByteArray bytes = ImageFileBytes::read(path, QStringLiteral("Failed to open file: ") + path);
    QImage image;
    if (!image.loadFromData(bytes))
        throw Error(QStringLiteral("Failed to load image: ") + path);
    info->format = QFileInfo(path).suffix().toLower();
    return image;
}

QSize QtFallbackLoaderPlugin::readSize(const QString& path)
{
    try {
        const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
        const QSize size = QImageReader(file->device()).size();
        if (size.isValid() && !size.isEmpty())
            return size;
    } catch (const Error&) {
    }
    // The whole read gives the reason.
    return ImageLoaderPlugin::readSize(path);
}

QMap<QString, QString> QtFallbackLoaderPlugin::formats() const
{
    QMap<QString, QString> result;
    const QStringList suffixes = extensions();
    for (const QString& suffix : suffixes) {
        const auto it = descriptions().constFind(suffix);
        if (it != descriptions().cend())
            result.insert(suffix, it.value());
    }
    return result;
}

} // namespace QtUniversalImageLoader
