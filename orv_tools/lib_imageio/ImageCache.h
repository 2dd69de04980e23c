#pragma once

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

// The process-wide cache of decoded images by path, with a record per file (size, time,
// image size) that outlives evicted images. Every operation is static and thread-safe;
// decoding runs outside the lock, one decoder per path at a time.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    struct FileInfo
    {
        qint64 fileSize = 0;
        QDateTime lastModified;
        QSize imageSize;
    };

    // The cache holds about this many MiB of decoded pixels.
    static constexpr int MaxCost = 1024;

    static ImageCache* instance();
    // A null image when the file cannot be read; failure, when given, then receives the reader's
    // message: why, with the path only where the reader put it into the sentence.
    static QImage image(const QString& path, QString* failure = nullptr);
    // From the file's header where the format allows, without decoding the image. Throws Error
    // naming why the image cannot be read.
    static QSize imageSize(const QString& path);
    // As recorded with the image or its size; loads the image when the file has no record.
    static qint64 fileSize(const QString& path);
    // Loads the paths not yet cached; returns how many of them have an image.
    static int preload(const QStringList& paths);
    static QStringList supportedFormats();
    static void clear();

signals:
    void imagesChangedOnDisk();

private slots:
    // Drops the entries whose files changed on disk; runs when the application is activated.
    void checkForChanges();

private:
    ImageCache();

    QImage load(const QString& path, QString* failure = nullptr);
    void insert(const QString& path, QImage* image);
    // The record of a file whose size was read without its image.
    void recordSize(const QString& path, const QSize& size);

    QCache<QString, QImage> m_images;
    QHash<QString, FileInfo> m_files;
    QMutex m_mutex;
    QWaitCondition m_loaded;
    QSet<QString> m_loading;
};
