/*
 * Serves decoded images and file facts by path from one shared instance. A request looks in the
 * cache under the mutex, waits if another thread is decoding the same path, and otherwise decodes
 * unlocked and stores the result. The images are evicted by cost, while the file records stay
 * until a failed load, a detected change or clear removes them. Those records answer size queries
 * without decoding and are compared with the disk when the application is activated.
 */
#include "ImageCache.h"

#include "Error.h"
#include "ImageLoader.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaMethod>

ImageCache::ImageCache()
{
    m_images.setMaxCost(MaxCost);
    QImageReader::setAllocationLimit(QtUniversalImageLoader::ImageLoader::AllocationLimitMB);
    QCoreApplication* app = QCoreApplication::instance();
    // The constructor runs once, so the activation check is connected only if the application
    // object exists before the first use of the cache.
    if (!app)
        return;
    // Queued signals and the change check belong to the GUI thread whoever asks first.
    moveToThread(app->thread());
    // The application class announces activation with a signal "activate()".
    const int signal = app->metaObject()->indexOfSignal("activate()");
    const int check = metaObject()->indexOfSlot("checkForChanges()");
    // The signal is looked up by name at run time, so an application class without it simply gets
    // no automatic check.
    if (signal >= 0)
        connect(app, app->metaObject()->method(signal), this, metaObject()->method(check));
}

ImageCache* ImageCache::instance()
{
    static ImageCache cache;
    return &cache;
}

QImage ImageCache::image(const QString& path, QString* failure)
{
    return instance()->load(path, failure);
}

QImage ImageCache::load(const QString& path, QString* failure)
{
    QMutexLocker lock(&m_mutex);
    // A woken thread looks again: it finds the image, or, if that load failed, finds neither image
    // nor mark and becomes the loader itself.
    for (;;) {
        if (const QImage* cached = m_images.object(path))
            return *cached;
        if (!m_loading.contains(path))
            break;
        m_loaded.wait(&m_mutex);
    }
    // The mark must be set before unlocking, or a second thread could start decoding the same
    // path.
    m_loading.insert(path);
    lock.unlock();
    QImage loaded;
    // No exception may leave this block: the mark would stay in m_loading and threads waiting for
    // the path would never get past it.
    try {
        loaded = QtUniversalImageLoader::imageLoader()->read(path, QString());
    } catch (const Error& error) {
        if (failure)
            *failure = error.message();
    } catch (...) {
    }
    lock.relock();
    m_loading.remove(path);
    insert(path, new QImage(loaded));
    m_loaded.wakeAll();
    return loaded;
}

// Takes ownership of image and must be called with m_mutex held.
void ImageCache::insert(const QString& path, QImage* image)
{
    if (image->isNull()) {
        // A failed read is asked again next time: the file may appear or be fixed.
        delete image;
        m_images.remove(path);
        m_files.remove(path);
        return;
    }
    const QFileInfo info(path);
    m_files.insert(path, FileInfo{info.size(), info.lastModified(), image->size()});
    // Cost is in whole MiB, at least 1 so that small images count as well: 4000 x 3000 pixels at 4
    // bytes give 45.
    const qsizetype cost = qMax<qsizetype>(1, image->sizeInBytes() / (1024 * 1024));
    // QCache may delete the image at once if it costs more than the maximum, so the pointer must
    // not be used after this call.
    m_images.insert(path, image, cost);
}

void ImageCache::recordSize(const QString& path, const QSize& size)
{
    const QFileInfo info(path);
    QMutexLocker lock(&m_mutex);
    // An existing record is kept, since another thread may have loaded the image in the meantime.
    if (!m_files.contains(path))
        m_files.insert(path, FileInfo{info.size(), info.lastModified(), size});
}

QSize ImageCache::imageSize(const QString& path)
{
    ImageCache* self = instance();
    {
        QMutexLocker lock(&self->m_mutex);
        const auto it = self->m_files.constFind(path);
        if (it != self->m_files.cend() && !it->imageSize.isNull())
            return it->imageSize;
    }
    // Only the size is asked: the header is enough where the format allows.
    QString failure;
    QSize size;
    try {
        size = QtUniversalImageLoader::imageLoader()->readSize(path);
    } catch (const Error& error) {
        // The path is in the sentence already.
        failure = error.message();
    } catch (...) {
    }
    if (!size.isEmpty()) {
        self->recordSize(path, size);
        return size;
    }
    // The system's reason (no such file, no permission, not a regular file) first; else what
    // the decoder said.
    try {
        // Opened only for the error it may throw; if it succeeds, the decoder's message stands.
        RegularFile probe(path);
    } catch (const Error& error) {
        failure = error.message();
    }
    throw Error(QStringLiteral("Failed to read image data from %1: %2").arg(path, failure));
}

qint64 ImageCache::fileSize(const QString& path)
{
    ImageCache* self = instance();
    {
        QMutexLocker lock(&self->m_mutex);
        if (self->m_files.contains(path))
            return self->m_files.value(path).fileSize;
    }
    // Loading leaves a record behind; if it fails there is none, and the default record below
    // gives 0.
    image(path);
    QMutexLocker lock(&self->m_mutex);
    return self->m_files.value(path).fileSize;
}

int ImageCache::preload(const QStringList& paths)
{
    ImageCache* self = instance();
    int available = 0;
    QStringList toLoad;
    {
        QMutexLocker lock(&self->m_mutex);
        for (const QString& path : paths) {
            if (self->m_images.contains(path) || toLoad.contains(path))
                ++available;
            else
                toLoad.append(path);
        }
    }
    // The lock is released before this loop because load takes the same non-recursive mutex.
    for (const QString& path : toLoad) {
        if (!self->load(path).isNull())
            ++available;
    }
    return available;
}

QStringList ImageCache::supportedFormats()
{
    QStringList formats;
    const QList<QByteArray> names = QImageReader::supportedImageFormats();
    for (const QByteArray& name : names)
        formats.append(QString::fromUtf8(name));
    return formats;
}

void ImageCache::clear()
{
    ImageCache* self = instance();
    QMutexLocker lock(&self->m_mutex);
    self->m_images.clear();
    self->m_files.clear();
}

void ImageCache::checkForChanges()
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        // Iterates over a copy of the keys, since entries are removed from m_files on the way.
        const QList<QString> paths = m_files.keys();
        for (const QString& path : paths) {
            const QFileInfo info(path);
            const FileInfo& recorded = m_files[path];
            if (info.exists() && info.size() == recorded.fileSize && info.lastModified() == recorded.lastModified)
                continue;
            m_images.remove(path);
            m_files.remove(path);
            changed = true;
        }
    }
    // Emitted after unlocking, so a directly connected slot can call back into the cache without
    // deadlock.
    if (changed)
        emit imagesChangedOnDisk();
}
