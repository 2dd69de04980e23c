/*
 * Maps the write options to basisu's command line, runs the tool on an RGBA copy of the image and
 * saves its output. The destination is touched only at the end, through AtomicFileWriter, so a
 * missing tool or a failed run leaves an existing file as it was.
 */
#include "BasisFileWriter.h"

#include "AtomicFileWriter.h"
#include "BasisuTool.h"
#include "Error.h"

namespace QtUniversalImageLoader {

QStringList BasisFileWriter::arguments(const WriteOptions& options)
{
    const int quality = options.quality;
    // Qualities outside 0 to 4 get the middle setting, the same as quality 2.
    const bool known = quality >= 0 && quality <= 4;
    QStringList arguments = {QStringLiteral("-file"), QStringLiteral("in.png"), QStringLiteral("-output_file"),
                             QStringLiteral("out.basis"), QStringLiteral("-no_multithreading")};
    // UASTC takes the quality directly as its level. The other mode maps it to a -q value through
    // the table: 3 gives 192, and an unknown 7 gives 128.
    if (options.pixelFormat == 26) {
        arguments << QStringLiteral("-uastc") << QStringLiteral("-uastc_level") << QString::number(known ? quality : 2);
    } else {
        static constexpr int levels[5] = {1, 64, 128, 192, 255};
        arguments << QStringLiteral("-q") << QString::number(known ? levels[quality] : 128);
    }
    if (options.colorSpace != 2)
        arguments << QStringLiteral("-linear");
    return arguments;
}

void BasisFileWriter::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    if (BasisuTool::executable().isEmpty())
        throw Error(QStringLiteral("%1: Failed to initialize basis compressor: %2").arg(path, BasisuTool::missingReason()));
    const QImage rgba = (options.flipY ? image.mirrored(false, true) : image).convertToFormat(QImage::Format_RGBA8888);
    const BasisuTool::Result result = BasisuTool::encode(rgba, arguments(options), QStringLiteral("basis"));
    // A run that ends with code 0 but yields no output also counts as failed; the message then
    // shows 0.
    if (result.exitCode != 0 || result.output.isEmpty())
        throw Error(QStringLiteral("%1: Basis compression failed with error code %2").arg(path).arg(result.exitCode));
    AtomicFileWriter::write(path, result.output, QStringLiteral("%1: Failed to open file for writing"));
}

} // namespace QtUniversalImageLoader
