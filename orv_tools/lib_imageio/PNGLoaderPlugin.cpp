/*
 * Writes PNG files, with the effort set by the optimization level. Below level 2 the image is
 * encoded straight into the target device; from level 2 on it is encoded to memory, recompressed
 * by the optimizer and written as finished bytes. Both ways end in writeToPath, which opens the
 * target, runs a callback and commits only if the callback did not throw. Callbacks must therefore
 * report failure by throwing.
 */
#include "PNGLoaderPlugin.h"

#include "AbortException.h"
#include "Error.h"
#include "IAbortCheck.h"
#include "OutOfMemoryError.h"
#include "PaletteReduction.h"
#include "PngEncoder.h"
#include "PngOptimizer.h"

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

// Levels 2 and up: from the plain encoder's defaults up to zopfli's full iteration counts.
ZopfliOnSteroids::ZopfliPNGOptions optimizerOptions(const QImage& image, const WriteOptions& options)
{
    ZopfliOnSteroids::ZopfliPNGOptions result;
    result.keepChunks = {"pHYs"};
    // An indexed image has to stay indexed, so the optimizer may not pick another color type for
    // it.
    result.keepColorType = image.format() == QImage::Format_Indexed8;
    result.threadPool = loaderThreadPool();
    // The lambda keeps the bare pointer, so the abort check must outlive the optimizer run.
    if (const IAbortCheck* check = options.abortCheck)
        result.cancel = [check] { return check->isAborted() != 0; };
    // Level 2 tries a single filter strategy without zopfli, and level 3 turns off zopfli alone.
    // Levels 4 to 7 scale the iterations: level 4 gives 3 and 1 for large images, level 7 gives 12
    // and 4. From level 8 on the optimizer's own defaults stay in force.
    const int level = options.pngOptimizationLevel;
    if (level == 2) {
        result.useZopfli = false;
        result.autoFilterStrategy = false;
        result.filterStrategies = {ZopfliOnSteroids::StrategyZero};
    } else if (level == 3) {
        result.useZopfli = false;
    } else if (level < 8) {
        result.numIterations = 3 * (level - 3);
        result.numIterationsLarge = level - 3;
    }
    return result;
}

QByteArray optimizedPng(const QString& path, const QImage& image, const WriteOptions& options)
{
    const QByteArray encoded = encodePngToBytes(path, image);
    const std::vector<uint8_t> input(encoded.begin(), encoded.end());
    std::vector<uint8_t> result;
    const unsigned code = ZopfliOnSteroids::optimizePng(input, optimizerOptions(image, options), false, &result);
    // Cancelling and running out of memory keep their own exception types, so callers can tell
    // them from a failed compression; these tests must come before the general one.
    if (code == ZopfliOnSteroids::PngOptimizeCancelled)
        throw AbortException();
    if (code == ZopfliOnSteroids::PngOptimizeOutOfMemory)
        throw OutOfMemoryError();
    if (code != 0)
        throw Error(QStringLiteral("%1: PNG compression error").arg(path));
    // The optimizer's result is used only when it is strictly smaller, so a higher level never
    // yields a larger file than the plain encoding it started from.
    if (result.size() >= input.size())
        return encoded;
    return QByteArray(reinterpret_cast<const char*>(result.data()), qsizetype(result.size()));
}

// Devices and pipes are written directly; files are replaced in one step. Unbuffered, so that a
// failed write carries the system's reason.
template <typename Write>
void writeToPath(const QString& path, Write write)
{
    const QFileInfo info(path);
    // Replacing a file means renaming over its path, which would put a regular file in the place
    // of a device or pipe. Directories and paths that do not exist go on to QSaveFile, where
    // opening a directory fails with an error.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw writeFailure(file, path);
        write(&file);
        if (!file.flush())
            throw writeFailure(file, path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw writeFailure(file, path);
    // If the callback throws, the save file is destroyed without a commit, which drops the
    // temporary file and leaves an existing target as it was.
    write(&file);
    if (!file.commit())
        throw writeFailure(file, path);
}

} // namespace

PNGLoaderPlugin::PNGLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("png")}, QStringLiteral("PNG"))
{
}

void PNGLoaderPlugin::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    QImage copy = image;
    // Level 0 keeps the pixel format as given; palette reduction starts at level 1, although the
    // optimizer starts at 2.
    if (options.pngOptimizationLevel > 0 && copy.format() != QImage::Format_Indexed8)
        copy = reduceToPalette(copy);
    if (options.pngOptimizationLevel < 2) {
        writePngFile(path, copy);
        return;
    }
    const QByteArray bytes = optimizedPng(path, copy, options);
    writeToPath(path, [&](QIODevice* device) {
        // A short write has to throw inside the callback, since writeToPath would otherwise go on
        // to commit.
        if (device->write(bytes) != bytes.size())
            throw writeFailure(*device, path);
    });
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
        // The fast path covers only some images; the rest go through Qt's writer, set to its
        // strongest compression. Neither branch flushes or commits the device, which is left to
        // the caller.
        if (hasPngFastPath(image)) {
            PngEncoder::encode(PngEncoderOptions{9, 0, 0}, image, device);
        } else {
            QImageWriter writer(device, "PNG");
            writer.setCompression(100);
            if (!writer.write(image)) {
                // The cast gives null for a memory buffer, which has no system error to report;
                // only a file device adds its reason to the message.
                const auto* file = qobject_cast<const QFileDevice*>(device);
                if (file && file->error() != QFileDevice::NoError)
                    throw writeFailure(*file, QString());
                throw Error(QStringLiteral("Failed to write file"));
            }
        }
    } catch (const Error& error) {
        // Errors raised above may carry an empty path, as the encoders know only the device;
        // rethrowing attaches the path once for both branches.
        throw Error(error.toString(), path);
    }
}

void writePngFile(const QString& path, const QImage& image)
{
    writeToPath(path, [&](QIODevice* device) { encodePng(path, image, device); });
}

// The path serves error messages only; nothing is opened under it, and the bytes are collected in
// memory for the optimizer.
QByteArray encodePngToBytes(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    encodePng(path, image, &buffer);
    return bytes;
}

} // namespace QtUniversalImageLoader
