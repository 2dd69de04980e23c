#include "QtFallbackLoaderPlugin.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageDataErrors.h"
#include "ImageFileBytes.h"
#include "ImageLoader.h"
#include "QtDecoderMessages.h"
#include "RasterFileLayout.h"
#include "RegularFile.h"
#include "SvgDocument.h"

#include <QBuffer>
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

// libjpeg's warnings: it carries on over damaged data and says so only in them.
const QByteArray jpegMessages = QByteArrayLiteral("qt.gui.imageio.jpeg");

// Qt's reader over one file, of the format that Qt recognises in the content whatever the suffix
// says (the suffix's where it recognises none), with the checks that Qt's readers lack: the size
// the header declares is checked against the decode limit before any pixel is decoded, and the
// file against the data the header declares (RasterFileLayout); a JPEG image that libjpeg
// completed over damaged data is refused; an SVG document is read under a bound of its own
// (SvgDocument), and MNG is refused: libmng allocates the canvas that its header declares,
// outside Qt's limit, and spins on crafted headers where nothing can stop it.
class QtImageSource
{
public:
    explicit QtImageSource(const QString& path) : m_path(path)
    {
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("Failed to open file: ") + path);
        m_file = ImageFileBytes::open(path);
        m_reader.setDevice(m_file->device());
        m_format = m_reader.format();
        if (m_format == "mng")
            throw Error(QStringLiteral("MNG images are not supported, convert the texture to PNG"), path);
        if (m_format == "svg" || m_format == "svgz") {
            m_document.setData(SvgDocument::read(path));
            m_document.open(QIODevice::ReadOnly);
            m_reader.setDevice(&m_document);
            m_reader.setFormat("svg");
        }
        if (m_format.isEmpty())
            m_format = RasterFileLayout::formatOfSuffix(QFileInfo(path).suffix());
    }

    // Invalid when neither our reading of the header nor Qt's plug-in tells the size without
    // decoding, or the header is broken.
    QSize declaredSize()
    {
        QSize size = RasterFileLayout::declaredSize(m_path, m_format);
        if (!size.isValid() && m_reader.supportsOption(QImageIOHandler::Size))
            size = m_reader.size();
        ImageAllocationLimit::check(m_path, size.width(), size.height());
        return size;
    }

    QImage read()
    {
        declaredSize();
        RasterFileLayout::checkData(m_path, m_format);
        const QImage image = m_reader.read();
        if (image.isNull() && m_reader.error() == QImageReader::UnsupportedFormatError)
            throw ImageDataErrors::damaged(m_path,
                                           QStringLiteral("not a %1 file").arg(QString::fromLatin1(m_format).toUpper()));
        if (image.isNull())
            throw ImageDataErrors::damaged(m_path, m_messages.firstWarning());
        const QString warning = m_messages.firstWarning(jpegMessages);
        if (!warning.isEmpty())
            throw ImageDataErrors::damaged(m_path, warning);
        return image;
    }

private:
    // From the first header Qt reads on: libjpeg logs only the first of its warnings.
    QtDecoderMessages m_messages;
    QString m_path;
    QByteArray m_format;
    std::unique_ptr<RegularFile> m_file;
    QBuffer m_document;
    QImageReader m_reader;
};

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
    QtImageSource source(path);
    const QImage image = source.read();
    info->format = QFileInfo(path).suffix().toLower();
    return image;
}

QSize QtFallbackLoaderPlugin::readSize(const QString& path)
{
    QtImageSource source(path);
    const QSize size = source.declaredSize();
    if (size.isValid() && !size.isEmpty())
        return size;
    // Qt's plug-in cannot tell the size alone, or the header is broken: the read gives the size
    // or the reason.
    return source.read().size();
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
