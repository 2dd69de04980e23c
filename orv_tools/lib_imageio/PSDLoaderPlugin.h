#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// Reads the merged image of Photoshop files and removes the white matte from its colours.
class PSDLoaderPlugin : public ImageLoaderPlugin
{
public:
    explicit PSDLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    // From the header alone; a file whose pixel data is cut short still tells its size.
    QSize readSize(const QString& path) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }
    QMap<QString, QString> formats() const override;
};

} // namespace QtUniversalImageLoader
