#include "PNGLoaderPlugin.h"

#include "Error.h"
#include "PaletteReduction.h"
#include "PngEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace QtUniversalImageLoader {

namespace {

Error writeFailure(const QIODevice& device, const QString& path)
{
    return Error(QStringLiteral("%1: %2").arg(QStringLiteral("Failed to write file"), device.errorString()), path);
}

} // namespace

PNGLoaderPlugin::PNGLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("png")}, QStringLiteral("PNG"))
{
}

void PNGLoaderPlugin::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    QImage copy = image;
    if (options.pngOptimizationLevel > 0 && copy.format() != QImage::Format_Indexed8)
        copy = reduceToPalette(copy);
    // The optimiser levels (2 and above) write what level 1 writes until an optimiser exists.
    writePngFile(path, copy);
}

QImage PNGLoaderPlugin::read(const QString&, const QString&, ReadInfo*)
{
    throw Error(QStringLiteral("This plugin only supports writing PNG files."));
}

QMap<QString, QString> PNGLoaderPlugin::formats() const
{
    return {{QStringLiteral("png"), QStringLiteral("PNG file format")}};
}

void encodePng(const QString& path, const QImage& image, QIODevice* device)
{
    try {
        if (hasPngFastPath(image)) {
            PngEncoder::encode(PngEncoderOptions{9, 0, 0}, image, device);
        } else {
            QImageWriter writer(device, "PNG");
            writer.setCompression(100);
            if (!writer.write(image)) {
                const auto* file = qobject_cast<const QFileDevice*>(device);
                if (file && file->error() != QFileDevice::NoError)
                    throw writeFailure(*file, QString());
                throw Error(QStringLiteral("Failed to write file"));
            }
        }
    } catch (const Error& error) {
        throw Error(error.toString(), path);
    }
}

void writePngFile(const QString& path, const QImage& image)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw writeFailure(file, path);
        encodePng(path, image, &file);
        if (!file.flush())
            throw writeFailure(file, path);
        return;
    }
    // Unbuffered, so that a failed write carries the system's reason (see writeAll).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw writeFailure(file, path);
    encodePng(path, image, &file);
    if (!file.commit())
        throw writeFailure(file, path);
}

QByteArray encodePngToBytes(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    encodePng(path, image, &buffer);
    return bytes;
}

} // namespace QtUniversalImageLoader
