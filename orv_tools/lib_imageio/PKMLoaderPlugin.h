#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// ETC1/ETC2 textures in the PKM container, through our own ETC encoder and decoder.
class PKMLoaderPlugin : public ImageLoaderPlugin
{
public:
    explicit PKMLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    QSize readSize(const QString& path) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    QMap<QString, QString> formats() const override;
};

} // namespace QtUniversalImageLoader
