/*
 * Connects the image loader to the KTX code and keeps no state of its own: reads and size queries
 * go straight to KtxReader, writes to KtxWriter. The suffixes given to the base constructor and
 * the keys of formats() must stay the same set.
 */
#include "KtxLoaderPlugin.h"

#include "KtxReader.h"
#include "KtxWriter.h"

namespace QtUniversalImageLoader {

KtxLoaderPlugin::KtxLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("ktx"), QStringLiteral("ktx2"), QStringLiteral("zktx")},
                        QStringLiteral("KTX"))
{
}

void KtxLoaderPlugin::write(const QString& path, const QImage& image, const QString& format,
                            const WriteOptions& options)
{
    // Only zktx has its own writer call; ktx and ktx2 share one and are told apart by format.
    if (format == QLatin1String("zktx"))
        KtxWriter::writeZktx(path, image, options);
    else
        KtxWriter::writeFile(path, image, format, options);
}

QImage KtxLoaderPlugin::read(const QString& path, const QString& key, ReadInfo* info)
{
    return KtxReader::read(path, key, info);
}

QSize KtxLoaderPlugin::readSize(const QString& path)
{
    return KtxReader::readSize(path);
}

QMap<QString, QString> KtxLoaderPlugin::formats() const
{
    return {{QStringLiteral("ktx"), QStringLiteral("Khronos Texture (Version 1)")},
            {QStringLiteral("ktx2"), QStringLiteral("Khronos Texture (Version 2)")},
            {QStringLiteral("zktx"), QStringLiteral("Khronos Texture (gzip compressed)")}};
}

} // namespace QtUniversalImageLoader
