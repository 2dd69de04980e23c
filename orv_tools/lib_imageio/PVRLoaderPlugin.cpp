#include "PVRLoaderPlugin.h"

#include "AstcFileReader.h"
#include "AstcFileWriter.h"
#include "BasisFileReader.h"
#include "BasisFileWriter.h"
#include "PvrTexLibReader.h"
#include "PvrTexLibWriter.h"

namespace QtUniversalImageLoader {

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
    if (format == QLatin1String("astc"))
        return AstcFileWriter::write(path, image, format, options);
    if (format == QLatin1String("basis"))
        return BasisFileWriter::write(path, image, format, options);
    PvrTexLibWriter::write(path, image, format, options);
}

QImage PVRLoaderPlugin::read(const QString& path, const QString& key, ReadInfo* info)
{
    if (path.endsWith(QLatin1String(".astc")))
        return AstcFileReader::read(path, key, info);
    if (path.endsWith(QLatin1String(".basis")))
        return BasisFileReader::read(path, key, info);
    return PvrTexLibReader::read(path, key, info);
}

QSize PVRLoaderPlugin::readSize(const QString& path)
{
    if (path.endsWith(QLatin1String(".astc")))
        return AstcFileReader::readSize(path);
    if (path.endsWith(QLatin1String(".basis")))
        return BasisFileReader::readSize(path);
    return PvrTexLibReader::readSize(path, QString());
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
