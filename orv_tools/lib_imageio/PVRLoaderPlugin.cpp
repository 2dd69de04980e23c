#include "PVRLoaderPlugin.h"

#include "GpuTextureErrors.h"
#include "TextureFormatCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

void checkAstcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: Failed to open ASTC file").arg(path));
    const QByteArray header = file.read(16);
    if (header.size() < 16)
        throw Error(QStringLiteral("%1: File too small to be a valid ASTC file").arg(path));
    if (qFromLittleEndian<quint32>(header.constData()) != 0x5CA1AB13u)
        throw Error(QStringLiteral("%1: Invalid ASTC magic number").arg(path));
}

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

void PVRLoaderPlugin::write(const QString&, const QImage&, const QString& format, const WriteOptions& options)
{
    static const QStringList accepted = {"pvr", "dds", "ktx", "ktx2", "zktx", "basis", "astc", "pvr.ccz", "pvr.gz"};
    if (format == QLatin1String("astc"))
        astcHeaderBlockSize(options.pixelFormat);
    else if (!accepted.contains(format))
        throw Error(QStringLiteral("Unsupported output format in PvrTexLibWriter: %1").arg(format));
    throw GpuTextureErrors::transcodeFailed();
}

QImage PVRLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    if (path.endsWith(QLatin1String(".astc"))) {
        checkAstcFile(path);
        info->format = QStringLiteral("astc");
    } else if (path.endsWith(QLatin1String(".basis"))) {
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
