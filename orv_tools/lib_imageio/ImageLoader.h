#pragma once

#include "ReadInfo.h"
#include "WriteOptions.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace QtUniversalImageLoader {

class ImageLoaderPlugin;

// The registry of format plug-ins: reading picks a plug-in by the path's suffix, writing by
// the format name. The plug-in list is fixed once the constructor has returned, so one
// loader may serve any number of threads.
class ImageLoader
{
public:
    ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;
    virtual ~ImageLoader();

    void addPlugin(ImageLoaderPlugin* plugin);
    void removePlugin(ImageLoaderPlugin* plugin);
    QList<ImageLoaderPlugin*> plugins() const { return m_plugins; }

    ImageLoaderPlugin* pluginFor(const QString& text, bool needRead, bool needWrite) const;
    QImage read(const QString& path, const QString& key, ReadInfo* info = nullptr) const;
    // The pixel size, from the header where the format allows; throws Error as read does, and
    // when the size is above the decode limit.
    QSize readSize(const QString& path) const;
    void write(const QString& path, const QString& format, const QImage& image,
               const WriteOptions& options) const;
    bool canReadFormat(const QString& format) const;
    bool canWriteFormat(const QString& format) const;
    QStringList allExtensions() const;
    QMap<QString, QString> formats(bool forReading) const;

    // Our readers may allocate this many MB for one image (Qt's default is 128).
    static constexpr int AllocationLimitMB = 1024;

private:
    struct Match
    {
        ImageLoaderPlugin* capable = nullptr;
        ImageLoaderPlugin* any = nullptr;
    };
    Match match(const QString& text, bool needRead, bool needWrite) const;
    // The plug-in that reads the path; throws Error when none does.
    ImageLoaderPlugin* reader(const QString& path) const;

    QList<ImageLoaderPlugin*> m_plugins;
};

// The process-wide loader, created once on first use and kept until the process ends.
ImageLoader* imageLoader();

// Never throw: a failure gives a null image or false.
QImage loadImage(const QString& path, const QString& key);
bool saveImage(const QImage& image, const QString& path, const QString& format, int quality);

} // namespace QtUniversalImageLoader
