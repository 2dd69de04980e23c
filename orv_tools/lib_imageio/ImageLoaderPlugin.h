#pragma once

#include "ReadInfo.h"
#include "WriteOptions.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

namespace QtUniversalImageLoader {

class ImageLoader;

// Base of the format plug-ins: a fixed list of lower-case file suffixes (without the dot)
// and a reader and/or writer for them. Plug-ins keep no state between calls and may run
// on several threads at once.
class ImageLoaderPlugin
{
public:
    ImageLoaderPlugin(ImageLoader* loader, const QStringList& extensions, const QString& name);
    ImageLoaderPlugin(const ImageLoaderPlugin&) = delete;
    ImageLoaderPlugin& operator=(const ImageLoaderPlugin&) = delete;
    virtual ~ImageLoaderPlugin();

    virtual void write(const QString& path, const QImage& image, const QString& format,
                       const WriteOptions& options) = 0;
    virtual QImage read(const QString& path, const QString& key, ReadInfo* info) = 0;
    // The pixel size alone: from the file's header where the plug-in can, else by reading the
    // image. Throws Error as read does.
    virtual QSize readSize(const QString& path);
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    virtual QMap<QString, QString> formats() const = 0;

    QStringList extensions() const { return m_extensions; }
    QString name() const { return m_name; }
    ImageLoader* loader() const { return m_loader; }
    void setLoader(ImageLoader* loader) { m_loader = loader; }

private:
    ImageLoader* m_loader;
    QStringList m_extensions;
    QString m_name;
};

} // namespace QtUniversalImageLoader
