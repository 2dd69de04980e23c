/*
 * Turns a KTX file into an image by choosing a byte stream from the file's suffix, reading the
 * container header from it and then decoding level 0 from the position the header left. Pixels
 * usually go from the stream to the PVR decoder without the level being held in memory. Basis
 * content and big-endian texels are the exceptions, as they need the bytes in memory first. The
 * size query takes the same stream but stops after the dimensions.
 */
#include "KtxReader.h"

#include "Error.h"
#include "GpuTextureErrors.h"
#include "InflatingTextureStream.h"
#include "KtxContainer.h"
#include "KtxTextureWrapper.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "TextureDeviceStream.h"
#include "ZstdTextureStream.h"

#include <QFileInfo>

#include <cerrno>

namespace QtUniversalImageLoader {

namespace {

// Basis content is unpacked by basisu from the whole file, which starts at origin.
QImage decodeBasis(TextureStream& stream, qint64 origin)
{
    // The header has already been consumed, so the stream goes back to the file's first byte; the
    // wrapper parses the header again and keeps the whole file for basisu.
    stream.seek(origin);
    KtxTextureWrapper wrapper;
    wrapper.fromMemory(stream.readToEnd());
    return wrapper.ktxToImage();
}

// Calls read with the stream of the file's KTX bytes: the file itself, or the content of a zktx
// file behind its length.
template <typename Read>
auto withKtxBytes(const QString& path, ReadInfo* info, Read read)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ktx") || suffix == QLatin1String("ktx2")) {
        // Size queries pass no info. The format is set before the file is opened, so it is filled
        // in even when the read then fails.
        if (info)
            info->format = suffix;
        TextureDeviceStream file(path, GpuTextureErrors::loadFailed(path, qt_error_string(ENOENT)).message());
        return GpuTextureErrors::reading(path, [&] { return read(file); });
    }
    if (suffix == QLatin1String("zktx")) {
        if (info)
            info->format = suffix;
        TextureDeviceStream file(
            path, QStringLiteral("%1: Failed to load file (%2)").arg(path, qt_error_string(ENOENT)));
        InflatingTextureStream content(file, InflatingTextureStream::Wrapper::Gzip);
        content.skip(4);
        return GpuTextureErrors::reading(path, [&] { return read(content); });
    }
    throw Error(QStringLiteral("KtxReader: Unknown file format: ") + suffix);
}

} // namespace

QImage KtxReader::decode(TextureStream& stream)
{
    const qint64 origin = stream.position();
    const KtxContainer k = KtxContainer::readHeader(stream);
    const KtxContainer::Layout layout = k.layout();
    if (layout.kind == KtxContainer::Kind::Basis)
        return decodeBasis(stream, origin);
    if (layout.kind == KtxContainer::Kind::Unknown)
        throw Error(QStringLiteral("Unsupported texture format"));
    const qint64 expected = k.expectedLevelSize();
    if (k.supercompression == KtxContainer::ZstdScheme) {
        stream.require(qint64(k.storedLevelSize));
        ZstdTextureStream level(stream, qint64(k.storedLevelSize), expected);
        QImage image = PvrPixelFormat::decode(layout.pvrFormat, level, k.width, k.height, layout.srgb);
        level.requireEnd();
        return image;
    }
    if (qint64(k.storedLevelSize) != expected)
        throw Error(QStringLiteral("level size %1 does not match the dimensions (%2 expected)")
                        .arg(k.storedLevelSize)
                        .arg(expected));
    // The texels must be swapped before decoding, so this level is loaded whole into a copy of the
    // header. packedLevel() removes the row padding, which is why no row length is passed here.
    if (k.byteSwapUnit > 0) {
        KtxContainer swapped = k;
        swapped.readLevel(stream);
        return PvrPixelFormat::decode(layout.pvrFormat, swapped.packedLevel(), k.width, k.height, layout.srgb);
    }
    // Uncompressed rows of KTX1 files are padded to 4 bytes.
    const qint64 rowBytes = k.version == 1 && layout.blockWidth == 1 ? expected / k.height : 0;
    // A 3 by 2 RGB8 level in a KTX1 file has 9-byte rows padded to 12, so 24 bytes are expected
    // and rowBytes is 24 / 2 = 12.
    return PvrPixelFormat::decode(layout.pvrFormat, stream, k.width, k.height, layout.srgb, rowBytes);
}

QImage KtxReader::read(const QString& path, const QString&, ReadInfo* info)
{
    return withKtxBytes(path, info, [](TextureStream& stream) {
        QImage image = decode(stream);
        // Only a zktx file's trailer tells whether the pixels inflated as they were written.
        stream.skipRest();
        return image;
    });
}

QSize KtxReader::readSize(const QString& path)
{
    return withKtxBytes(path, nullptr, [](TextureStream& stream) { return KtxContainer::readSize(stream); });
}

} // namespace QtUniversalImageLoader
