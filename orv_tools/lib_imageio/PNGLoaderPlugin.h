#pragma once

#include "ImageLoaderPlugin.h"

#include <QByteArray>
#include <QIODevice>

namespace QtUniversalImageLoader {

// Writes every PNG of the system (reading is left to the Qt fallback). Level 0 encodes the
// image as it is; higher levels first reduce images of at most 256 colours to a palette;
// levels 2 and up also pass the PNG through the optimiser (more zopfli iterations up to
// level 8) and keep its output when it is smaller. The abort check cancels the optimiser.
class PNGLoaderPlugin : public ImageLoaderPlugin
{
public:
    explicit PNGLoaderPlugin(ImageLoader* loader);

    void write(const QString& path, const QImage& image, const QString& format,
               const WriteOptions& options) override;
    QImage read(const QString& path, const QString& key, ReadInfo* info) override;
    bool canRead() const override { return false; }
    bool canWrite() const override { return true; }
    QMap<QString, QString> formats() const override;
};

// One complete PNG into an open device; the path only names the file in errors.
void encodePng(const QString& path, const QImage& image, QIODevice* device);
// Replaces the file in one step (a failed write leaves the old one intact); devices and
// pipes are written directly.
void writePngFile(const QString& path, const QImage& image);
QByteArray encodePngToBytes(const QString& path, const QImage& image);

} // namespace QtUniversalImageLoader
