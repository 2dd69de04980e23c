#include "PvrTexLibReader.h"

#include "CczContainer.h"
#include "Error.h"
#include "ImageFileBytes.h"
#include "GzipFile.h"
#include "KtxReader.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "PvrTexLibWrapper/PvrV3File.h"

#include <QFileInfo>

namespace QtUniversalImageLoader {

namespace {

// What the PVR header at the start of a pvr.gz content declares; worded as the texture reader
// words a content it refuses.
qint64 pvrLength(const QByteArray& head, const QString& path)
{
    try {
        return PvrV3File::declaredLength(head, path);
    } catch (const Error& error) {
        if (!error.file().isNull())
            throw;
        throw Error(QStringLiteral("Provided pointer to texture data is invalid (%1)").arg(error.message()));
    }
}

} // namespace

QImage PvrTexLibReader::read(const QString& path, const QString& key, ReadInfo* info)
{
    const QString lower = path.toLower();
    const QString suffix = QFileInfo(lower).suffix();
    static const QStringList direct = {"pvr", "pvrtc", "ktx", "ktx2", "dds", "basis", "astc"};
    if (direct.contains(suffix)) {
        if (info)
            info->format = suffix;
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("%1: File not found").arg(path));
        return GPvrTexture(path).toImage();
    }
    if (suffix == QLatin1String("zktx")) {
        const QByteArray content = GzipFile::read(path, QStringLiteral("%1: Failed to load image"),
                                                  QStringLiteral("%1: Failed to decompress gzip stream"),
                                                  ImageFileBytes::maxFileSize(), GzipFile::lengthPrefixed);
        return KtxReader::decode(content.mid(4), path).convertToFormat(QImage::Format_ARGB32);
    }
    if (lower.endsWith(QLatin1String(".pvr.ccz"))) {
        if (info)
            info->format = QStringLiteral("pvr.ccz");
        const QByteArray bytes = ImageFileBytes::read(path, QStringLiteral("%1: File not found").arg(path));
        return GPvrTexture(CczContainer::unpack(bytes, key, path), path).toImage();
    }
    if (lower.endsWith(QLatin1String(".pvr.gz"))) {
        if (info)
            info->format = QStringLiteral("pvr.gz");
        const auto declaredLength = [&path](const QByteArray& head) { return pvrLength(head, path); };
        const QByteArray content = GzipFile::read(path, QStringLiteral("%1: Failed to load image"),
                                                  QStringLiteral("%1: Failed to decompress gzip stream"),
                                                  ImageFileBytes::maxFileSize(), declaredLength);
        return GPvrTexture(content, path).toImage();
    }
    throw Error(QStringLiteral("Unknown file format: ") + suffix);
}

} // namespace QtUniversalImageLoader
