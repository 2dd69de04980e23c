/*
 * Keeps an ordered list of format plug-ins and hands each read or write to the first one whose
 * suffix matches and which can do the job. Every lookup goes through match, which also reports a
 * plug-in that knows the suffix but lacks the ability, so that reader and write can word their
 * errors accordingly. The constructor fills the list and the loader owns what is in it. The free
 * functions at the end work on one shared loader and turn exceptions into a null image or false.
 */
#include "ImageLoader.h"

#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageLoaderPlugin.h"
#include "KtxLoaderPlugin.h"
#include "PKMLoaderPlugin.h"
#include "PNGLoaderPlugin.h"
#include "PSDLoaderPlugin.h"
#include "PVRLoaderPlugin.h"
#include "QtFallbackLoaderPlugin.h"
#include "TGALoaderPlugin.h"
#include "WebpLoaderPlugin.h"

#include <QImageReader>

namespace QtUniversalImageLoader {

ImageLoader::ImageLoader()
{
    // The limit is static in Qt, so it holds for each QImageReader in the process, and
    // ImageFileBytes::maxFileSize() derives its limit from it.
    QImageReader::setAllocationLimit(AllocationLimitMB);
    // The fallback asks about the plug-ins before it, so the order of creation matters.
    addPlugin(new TGALoaderPlugin(this));
    addPlugin(new PSDLoaderPlugin(this));
    addPlugin(new KtxLoaderPlugin(this));
    addPlugin(new PKMLoaderPlugin(this));
    addPlugin(new PVRLoaderPlugin(this));
    addPlugin(new PNGLoaderPlugin(this));
    addPlugin(new WebpLoaderPlugin(this));
    addPlugin(new QtFallbackLoaderPlugin(this));
}

ImageLoader::~ImageLoader()
{
    // Each deleted plug-in calls removePlugin from its destructor and so shortens m_plugins; the
    // loop needs a copy to walk.
    const QList<ImageLoaderPlugin*> plugins = m_plugins;
    for (ImageLoaderPlugin* plugin : plugins)
        delete plugin;
}

void ImageLoader::addPlugin(ImageLoaderPlugin* plugin)
{
    // The back pointer lets the plug-in take itself off the list when it is destroyed. Add a
    // plug-in only once, since the destructor deletes every entry.
    plugin->setLoader(this);
    m_plugins.append(plugin);
}

void ImageLoader::removePlugin(ImageLoaderPlugin* plugin)
{
    // A plug-in taken off the list is no longer deleted by the loader; the caller owns it again.
    if (m_plugins.removeOne(plugin))
        plugin->setLoader(nullptr);
}

ImageLoader::Match ImageLoader::match(const QString& text, bool needRead, bool needWrite) const
{
    // Plug-ins list their suffixes in lower case, so "PHOTO.PNG" has to be lowered to match "png".
    const QString subject = text.toLower();
    Match result;
    for (ImageLoaderPlugin* plugin : m_plugins) {
        const QStringList extensions = plugin->extensions();
        for (const QString& extension : extensions) {
            // The dot is part of the comparison, so a file named "mypng" does not count as a PNG.
            if (!subject.endsWith(QLatin1Char('.') + extension))
                continue;
            // The first capable plug-in ends the search, which makes the order of the list the
            // order of preference.
            if ((!needRead || plugin->canRead()) && (!needWrite || plugin->canWrite())) {
                result.capable = plugin;
                return result;
            }
            // Remembers the first plug-in that knows the suffix but cannot do what was asked, and
            // goes on looking for a capable one.
            if (!result.any)
                result.any = plugin;
            // Ability belongs to the plug-in, not to the suffix, so its other suffixes cannot
            // change the result.
            break;
        }
    }
    return result;
}

ImageLoaderPlugin* ImageLoader::pluginFor(const QString& text, bool needRead, bool needWrite) const
{
    const Match found = match(text, needRead, needWrite);
    return found.capable ? found.capable : found.any;
}

QImage ImageLoader::read(const QString& path, const QString& key, ReadInfo* info) const
{
    // Stands in when the caller wants no details, so that plug-ins receive a valid pointer in
    // either case.
    ReadInfo local;
    return reader(path)->read(path, key, info ? info : &local);
}

QSize ImageLoader::readSize(const QString& path) const
{
    // Callers allocate and trace from this size: whatever plug-in told it, it obeys the limit.
    const QSize size = reader(path)->readSize(path);
    ImageAllocationLimit::check(path, size.width(), size.height());
    return size;
}

ImageLoaderPlugin* ImageLoader::reader(const QString& path) const
{
    const Match found = match(path, true, false);
    if (found.capable)
        return found.capable;
    if (found.any)
        throw Error(QStringLiteral("%1: Can't read this file type").arg(path));
    throw Error(QStringLiteral("%1: Unknown file type").arg(path));
}

void ImageLoader::write(const QString& path, const QString& format, const QImage& image,
                        const WriteOptions& options) const
{
    if (path.isEmpty())
        throw Error(QStringLiteral("No filename set for writing image data."));
    // The dot turns a format name into something match accepts: "png" is looked up as ".png".
    const Match found = match(QLatin1Char('.') + format, false, true);
    if (!found.capable && !found.any)
        throw Error(QStringLiteral("Unsupported file format for writing: '%1'").arg(format));
    if (!found.capable)
        throw Error(QStringLiteral("Format '%1' is only supported for reading.").arg(format));
    found.capable->write(path, image, format, options);
}

bool ImageLoader::canReadFormat(const QString& format) const
{
    return match(QLatin1Char('.') + format, true, false).capable != nullptr;
}

bool ImageLoader::canWriteFormat(const QString& format) const
{
    return match(QLatin1Char('.') + format, false, true).capable != nullptr;
}

QStringList ImageLoader::allExtensions() const
{
    QStringList all;
    for (const ImageLoaderPlugin* plugin : m_plugins)
        all += plugin->extensions();
    return all;
}

QMap<QString, QString> ImageLoader::formats(bool forReading) const
{
    QMap<QString, QString> all;
    for (const ImageLoaderPlugin* plugin : m_plugins) {
        if (forReading ? !plugin->canRead() : !plugin->canWrite())
            continue;
        const QMap<QString, QString> own = plugin->formats();
        // When two plug-ins describe the same key, the later one in the list wins.
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            all.insert(it.key(), it.value());
    }
    return all;
}

ImageLoader* imageLoader()
{
    // Initialisation of a local static is thread-safe, so simultaneous first calls still create
    // one loader.
    static ImageLoader* const loader = new ImageLoader;
    return loader;
}

QImage loadImage(const QString& path, const QString& key)
{
    try {
        return imageLoader()->read(path, key);
    } catch (...) {
        return QImage();
    }
}

bool saveImage(const QImage& image, const QString& path, const QString& format, int quality)
{
    try {
        WriteOptions options;
        options.quality = quality;
        imageLoader()->write(path, format, image, options);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace QtUniversalImageLoader
