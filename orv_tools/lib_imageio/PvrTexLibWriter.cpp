/*
 * Turns one image into a texture file. The image becomes a GPvrTexture, is transcoded once to the
 * requested pixel format, and is then serialized by the branch its format string selects.
 * Container branches wrap the PVR or KTX bytes in memory before AtomicFileWriter gets them, while
 * names without a branch go to saveToFile.
 */
#include "PvrTexLibWriter.h"

#include "AtomicFileWriter.h"
#include "CczContainer.h"
#include "Error.h"
#include "GzipFile.h"
#include "PvrTexLibWrapper/DdsFile.h"
#include "PvrTexLibWrapper/GPvrTexture.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

void PvrTexLibWriter::write(const QString& path, const QImage& image, const QString& format,
                            const WriteOptions& options)
{
    static const QStringList accepted = {"pvr", "dds", "ktx", "ktx2", "zktx", "basis", "astc", "pvr.ccz", "pvr.gz"};
    // The last branch below takes whatever name is left, so unknown ones must stop here, before
    // the transcoding. Matching is case-sensitive: "PVR" is refused.
    if (!accepted.contains(format))
        throw Error(QStringLiteral("Unsupported output format in PvrTexLibWriter: %1").arg(format));
    GPvrTexture texture(image, options.flipY, options.premultipliedAlpha, options.colorSpace);
    texture.transcode(GPvrTexture::toPvrPixelFormat(options.pixelFormat), options.quality);
    const QString openFailure = QStringLiteral("%1: Failed to open file for writing");
    if (format == QLatin1String("pvr.ccz")) {
        AtomicFileWriter::write(path, CczContainer::pack(texture.pvrData(), options.key), openFailure);
    } else if (format == QLatin1String("pvr.gz")) {
        AtomicFileWriter::write(path, GzipFile::compress(texture.pvrData()), openFailure);
    } else if (format == QLatin1String("zktx")) {
        const QByteArray ktx = texture.ktxData();
        if (ktx.isEmpty())
            throw Error(QStringLiteral("%1: Failed to write file").arg(path));
        // The KTX size goes in front of the data, big-endian and inside the gzip stream: 1000
        // bytes of KTX give 00 00 03 E8 and 1004 bytes to compress.
        char length[4];
        qToBigEndian(quint32(ktx.size()), length);
        AtomicFileWriter::write(path, GzipFile::compress(QByteArray(length, 4) + ktx), openFailure);
    } else if (format == QLatin1String("dds")) {
        QByteArray dds;
        // Serializing comes before the writer is called, so a refused pixel format leaves path
        // untouched.
        try {
            dds = DdsFile::serialize(texture.data());
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1: Failed to write file: %2").arg(path, e.message()));
        }
        AtomicFileWriter::write(path, dds, QStringLiteral("%1: Failed to write file"));
    } else if (!texture.saveToFile(path)) {
        throw Error(QStringLiteral("%1: Failed to write file").arg(path));
    }
}

} // namespace QtUniversalImageLoader
