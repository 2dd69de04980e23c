#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Reads and writes through Qt's own image plug-ins every format that the plug-ins registered
// before it cannot both read and write.
class QtFallbackLoaderPlugin : public ImageLoaderPlugin
{
public:
    // Asks the loader about the plug-ins already registered, so it must be created last.
    explicit QtFallbackLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    // From the header through Qt's reader where its plug-in tells the size alone.
    QSize readSize(const QString& path) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    QMap<QString, QString> formats() const override;
};

} // namespace QtUniversalImageLoader
