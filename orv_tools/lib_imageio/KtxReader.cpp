#include "KtxReader.h"

#include "Error.h"
#include "GpuTextureErrors.h"
#include "GzipFile.h"
#include "ImageFileBytes.h"
#include "KtxContainer.h"
#include "KtxTextureWrapper.h"
#include "TextureLevelDecoder.h"

#include <QFileInfo>

#include <cerrno>

namespace QtUniversalImageLoader {

QImage KtxReader::decode(const QByteArray& bytes, const QString& path)
{
    QString wrapperFailure;
    try {
        KtxTextureWrapper wrapper;
        wrapper.fromMemory(bytes);
        if (wrapper.isDecodable())
            return wrapper.ktxToImage();
    } catch (const Error& e) {
        // What the wrapper cannot decode, the level decoder may.
        wrapperFailure = e.message();
    }
    KtxContainer texture;
    try {
        texture = KtxContainer::parse(bytes);
    } catch (const Error& e) {
        if (e.message() == QLatin1String("Out of memory"))
            throw Error(QStringLiteral("%1: Out of memory.").arg(path));
        throw GpuTextureErrors::loadFailed(path, e.message());
    }
    if (texture.layout().kind == KtxContainer::Kind::Basis)
        throw GpuTextureErrors::loadFailed(path, wrapperFailure);
    try {
        return TextureLevelDecoder::decode(texture);
    } catch (const Error& e) {
        // The processor check explains itself.
        if (e.message().contains(QLatin1String("AVX2")))
            throw;
        if (e.message().startsWith(QLatin1String("Out of memory")))
            throw Error(QStringLiteral("%1: Out of memory.").arg(path));
        throw GpuTextureErrors::loadFailed(path, e.message());
    }
}

QImage KtxReader::read(const QString& path, const QString&, ReadInfo* info)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ktx") || suffix == QLatin1String("ktx2")) {
        if (info)
            info->format = suffix;
        const QString missing = GpuTextureErrors::loadFailed(path, qt_error_string(ENOENT)).message();
        return decode(ImageFileBytes::read(path, missing), path);
    }
    if (suffix == QLatin1String("zktx")) {
        if (info)
            info->format = suffix;
        const QByteArray content = GzipFile::read(path, QStringLiteral("%1: Failed to load file"),
                                                  QStringLiteral("%1: Failed to decompress gzip stream"),
                                                  ImageFileBytes::maxFileSize(), GzipFile::lengthPrefixed);
        return decode(content.mid(4), path);
    }
    throw Error(QStringLiteral("KtxReader: Unknown file format: ") + suffix);
}

} // namespace QtUniversalImageLoader
