/*
 * Declares the plugin through which the image loader reads, measures and writes KTX files; both
 * capability queries answer true without looking at a path, so a particular file's failure shows
 * only when it is used.
 */
#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// KTX, KTX2 and gzip-wrapped KTX ("zktx") textures.
class KtxLoaderPlugin : public ImageLoaderPlugin
{
public:
    explicit KtxLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    QSize readSize(const QString& path) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    QMap<QString, QString> formats() const override;
};

} // namespace QtUniversalImageLoader
