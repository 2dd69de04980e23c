#include "KtxLoaderPlugin.h"

#include "GpuTextureErrors.h"

#include <QFileInfo>

namespace QtUniversalImageLoader {

KtxLoaderPlugin::KtxLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("ktx"), QStringLiteral("ktx2"), QStringLiteral("zktx")},
                        QStringLiteral("KTX"))
{
}

void KtxLoaderPlugin::write(const QString& path, const QImage&, const QString&, const WriteOptions&)
{
    throw Error(QStringLiteral("%1: Failed to write KTX file").arg(path));
}

QImage KtxLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("ktx") && suffix != QLatin1String("ktx2") && suffix != QLatin1String("zktx"))
        throw Error(QStringLiteral("KtxReader: Unknown file format: ") + suffix);
    info->format = suffix;
    throw GpuTextureErrors::decodeFailed(path);
}

QMap<QString, QString> KtxLoaderPlugin::formats() const
{
    return {{QStringLiteral("ktx"), QStringLiteral("Khronos Texture (Version 1)")},
            {QStringLiteral("ktx2"), QStringLiteral("Khronos Texture (Version 2)")},
            {QStringLiteral("zktx"), QStringLiteral("Khronos Texture (gzip compressed)")}};
}

} // namespace QtUniversalImageLoader
