/*
 * Turns an image into KTX bytes by one of two routes, chosen by the texture code: the KTX wrapper
 * builds an RGBA texture and compresses it, while the remaining codes are transcoded by the PVR
 * texture layer. File and memory output make the same choice through writtenHere, and zktx output
 * wraps the memory result. Failures are thrown, so no caller has a status to test.
 */
#include "KtxWriter.h"

#include "AtomicFileWriter.h"
#include "Error.h"
#include "GpuTextureErrors.h"
#include "GzipFile.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "TextureFormatCodes.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

bool writtenHere(int code)
{
    return code == 0 || (code >= EtcCode1 && code <= 26);
}

// Codes outside the KTX wrapper's table go through the PVR texture layer.
GPvrTexture pvrTexture(const QImage& image, const WriteOptions& options)
{
    GPvrTexture texture(image, options.flipY, options.premultipliedAlpha, options.colorSpace);
    texture.transcode(GPvrTexture::toPvrPixelFormat(options.pixelFormat), options.quality);
    return texture;
}

} // namespace

void KtxWriter::buildTexture(const QImage& image, const QString& format, const WriteOptions& options,
                             KtxTextureWrapper* texture)
{
    const bool ktx2 = format == QLatin1String("ktx2");
    const int code = options.pixelFormat;
    // Both checks run before fromImage, so an unfit pair of code and container is refused before a
    // texture is built.
    if (code == EtcCode1 && ktx2)
        throw Error(QStringLiteral("ETC1 compression is not supported in KTX2 format"));
    if ((code == 25 || code == 26) && !ktx2)
        throw Error(QStringLiteral("Basis Universal compression requires KTX2 format"));
    texture->fromImage(image, options.flipY, options.premultipliedAlpha, ktx2 ? 2 : 1, options.colorSpace);
    // Code 0 matches no branch and leaves the texture uncompressed. So would a code that
    // writtenHere rejects, without an error, which is why both callers here test the code first.
    if (code >= FirstAstcCode && code <= LastAstcCode)
        texture->compressAstc(code, options.quality);
    else if (code == 25 || code == 26)
        texture->compressBasis(code, options.quality);
    else if (code >= EtcCode1 && code <= Etc2RgbaCode)
        texture->compressEtc(code, options.quality);
}

void KtxWriter::writeFile(const QString& path, const QImage& image, const QString& format, const WriteOptions& options)
{
    if (!writtenHere(options.pixelFormat)) {
        if (!pvrTexture(image, options).saveToFile(path))
            throw Error(QStringLiteral("%1: Failed to write KTX file via PvrTexLib").arg(path));
        return;
    }
    KtxTextureWrapper texture;
    buildTexture(image, format, options, &texture);
    if (!texture.writeToFile(path))
        throw Error(QStringLiteral("%1: Failed to write KTX file").arg(path));
}

QByteArray KtxWriter::writeMemory(const QImage& image, const QString& format, const WriteOptions& options)
{
    if (!writtenHere(options.pixelFormat)) {
        const GPvrTexture texture = pvrTexture(image, options);
        const QByteArray bytes = format == QLatin1String("ktx2") ? texture.ktx2Data() : texture.ktxData();
        // An empty array stands for failure on this route and never reaches the caller.
        if (bytes.isEmpty())
            throw GpuTextureErrors::transcodeFailed();
        return bytes;
    }
    KtxTextureWrapper texture;
    buildTexture(image, format, options, &texture);
    return texture.writeToMemory();
}

void KtxWriter::writeZktx(const QString& path, const QImage& image, const WriteOptions& options)
{
    // With the version 1 name fixed, Basis codes 25 and 26 end in buildTexture's error.
    const QByteArray ktx = writeMemory(image, QStringLiteral("ktx"), options);
    char length[4];
    // The length leaves out its own four bytes and is compressed along with the data: 300 bytes of
    // KTX put 00 00 01 2C in front.
    qToBigEndian(quint32(ktx.size()), length);
    AtomicFileWriter::write(path, GzipFile::compress(QByteArray(length, 4) + ktx),
                            QStringLiteral("%1: Failed to open file for writing"));
}

} // namespace QtUniversalImageLoader
