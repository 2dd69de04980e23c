#include "PVRLoaderPlugin.h"

#include "AstcFileReader.h"
#include "AstcFileWriter.h"
#include "GpuTextureErrors.h"
#include "TextureFormatCodes.h"

#include <QFileInfo>

namespace QtUniversalImageLoader {

namespace {

void checkPvrTexLibFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("%1: File not found").arg(path));
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".pvr.ccz")) || lower.endsWith(QLatin1String(".pvr.gz")))
        return;
    static const QStringList known = {"pvr", "pvrtc", "ktx", "ktx2", "dds", "basis", "astc", "zktx"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!known.contains(suffix))
        throw Error(QStringLiteral("Unknown file format: ") + suffix);
}

} // namespace

PVRLoaderPlugin::PVRLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader,
                        {QStringLiteral("pvr"), QStringLiteral("pvr.ccz"), QStringLiteral("pvr.gz"),
                         QStringLiteral("pvrtc"), QStringLiteral("dds"), QStringLiteral("basis"),
                         QStringLiteral("astc")},
                        QStringLiteral("PVR"))
{
}

void PVRLoaderPlugin::write(const QString& path, const QImage& image, const QString& format,
                            const WriteOptions& options)
{
    static const QStringList accepted = {"pvr", "dds", "ktx", "ktx2", "zktx", "basis", "astc", "pvr.ccz", "pvr.gz"};
    if (format == QLatin1String("astc"))
        return AstcFileWriter::write(path, image, format, options);
    if (!accepted.contains(format))
        throw Error(QStringLiteral("Unsupported output format in PvrTexLibWriter: %1").arg(format));
    throw GpuTextureErrors::transcodeFailed();
}

QImage PVRLoaderPlugin::read(const QString& path, const QString& key, ReadInfo* info)
{
    if (path.endsWith(QLatin1String(".astc")))
        return AstcFileReader::read(path, key, info);
    if (path.endsWith(QLatin1String(".basis"))) {
        info->format = QStringLiteral("basis");
    } else {
        checkPvrTexLibFile(path);
    }
    throw GpuTextureErrors::decodeFailed(path);
}

QMap<QString, QString> PVRLoaderPlugin::formats() const
{
    return {{QStringLiteral("pvr"), QStringLiteral("PowerVR image format")},
            {QStringLiteral("pvrtc"), QStringLiteral("PowerVR image format")},
            {QStringLiteral("pvr.ccz"), QStringLiteral("PowerVR image format (zlib)")},
            {QStringLiteral("pvr.gz"), QStringLiteral("PowerVR image format (gz)")},
            {QStringLiteral("dds"), QStringLiteral("DirectDraw Surface")},
            {QStringLiteral("astc"), QStringLiteral("Adaptive Scalable Texture Compression")},
            {QStringLiteral("basis"), QStringLiteral("Basis Universal Texture")}};
}

} // namespace QtUniversalImageLoader
