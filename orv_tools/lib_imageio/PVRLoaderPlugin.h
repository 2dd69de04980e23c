#pragma once

#include "ImageLoaderPlugin.h"

namespace QtUniversalImageLoader {

// PowerVR (also in "pvr.ccz" and "pvr.gz"), DDS, Basis Universal and ASTC textures.
class PVRLoaderPlugin : public ImageLoaderPlugin
{
public:
    explicit PVRLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    QSize readSize(const QString& path) override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return true; }
    QMap<QString, QString> formats() const override;
};

} // namespace QtUniversalImageLoader
