/*
 * Picks how to open a texture file from its name and hands the bytes to the matching reader.
 * withTextureBytes builds the stream, unwrapping pvr.ccz and pvr.gz, and passes it to a callback;
 * read and readSize differ mainly in that callback. zktx files bypass this and go to KtxReader.
 * Errors raised while reading pass through GpuTextureErrors::reading, which is given the path.
 */
#include "PvrTexLibReader.h"

#include "CczContainer.h"
#include "Error.h"
#include "GpuTextureErrors.h"
#include "InflatingTextureStream.h"
#include "KtxReader.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "PvrTexLibWrapper/PvrV3File.h"
#include "TextureDeviceStream.h"

#include <QFileInfo>

#include <cerrno>

namespace QtUniversalImageLoader {

namespace {

// Calls read with the stream of the file's texture bytes and whether they are the content of a
// pvr.ccz or pvr.gz wrapper, which holds a PVR texture.
template <typename Read>
auto withTextureBytes(const QString& path, const QString& key, ReadInfo* info, Read read)
{
    // suffix holds just the part after the last dot, so the double extensions are matched against
    // the whole lower-case path. A plain "x.ccz" therefore ends in the unknown format error.
    const QString lower = path.toLower();
    const QString suffix = QFileInfo(lower).suffix();
    static const QStringList direct = {"pvr", "pvrtc", "ktx", "ktx2", "dds", "basis", "astc"};
    if (direct.contains(suffix)) {
        if (info)
            info->format = suffix;
        TextureDeviceStream file(path, QStringLiteral("%1: File not found").arg(path));
        return GpuTextureErrors::reading(path, [&] { return read(file, false); });
    }
    if (lower.endsWith(QLatin1String(".pvr.ccz"))) {
        if (info)
            info->format = QStringLiteral("pvr.ccz");
        TextureDeviceStream file(path, QStringLiteral("%1: File not found").arg(path));
        // file and container are locals that the content stream depends on, so read must finish
        // with the stream before it returns and must not keep it.
        CczContainer container(file, key);
        return GpuTextureErrors::reading(path, [&] { return read(container.content(), true); });
    }
    if (lower.endsWith(QLatin1String(".pvr.gz"))) {
        if (info)
            info->format = QStringLiteral("pvr.gz");
        TextureDeviceStream file(path, QStringLiteral("%1: Failed to load image (%2)").arg(path, qt_error_string(ENOENT)));
        InflatingTextureStream content(file, InflatingTextureStream::Wrapper::Gzip);
        return GpuTextureErrors::reading(path, [&] { return read(content, true); });
    }
    throw Error(QStringLiteral("Unknown file format: ") + suffix);
}

bool isZktx(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("zktx");
}

} // namespace

QImage PvrTexLibReader::read(const QString& path, const QString& key, ReadInfo* info)
{
    // info is not filled in on this path. The conversion gives callers Format_ARGB32 whatever
    // KtxReader returned.
    if (isZktx(path))
        return KtxReader::read(path, key, nullptr).convertToFormat(QImage::Format_ARGB32);
    return withTextureBytes(path, key, info, [](TextureStream& stream, bool wrapped) {
        if (!wrapped)
            return GPvrTexture::readImage(stream);
        // Wrapped content is read as PVR without looking for other formats, and bytes after the
        // last level are an error. Bare files get no such end check here.
        QImage image = GPvrTexture::readPvr(stream);
        stream.requireEnd();
        return image;
    });
}

QSize PvrTexLibReader::readSize(const QString& path, const QString& key)
{
    if (isZktx(path))
        return KtxReader::readSize(path);
    // No requireEnd here: the size comes from the header, so the rest of the content is not
    // consumed.
    return withTextureBytes(path, key, nullptr, [](TextureStream& stream, bool wrapped) {
        return wrapped ? PvrV3File::readSize(stream) : GPvrTexture::readSize(stream);
    });
}

} // namespace QtUniversalImageLoader
