/*
 * Builds a complete .astc file in memory and then hands it to AtomicFileWriter. KtxTextureWrapper
 * first takes the image with its flip, alpha and colour options, then compresses it, and its level
 * 0 data follows the 16 header bytes unchanged.
 */
#include "AstcFileWriter.h"

#include "AtomicFileWriter.h"
#include "Error.h"
#include "KtxTextureWrapper.h"
#include "TextureFormatCodes.h"

namespace QtUniversalImageLoader {

namespace {

constexpr int MaxSide = (1 << 24) - 1;  // the header stores each size in 3 bytes

} // namespace

QByteArray AstcFileWriter::encode(const QImage& image, const WriteOptions& options)
{
    // Checked before the costly compression; a larger side would lose its high bits in the header.
    if (image.width() > MaxSide || image.height() > MaxSide)
        throw Error(QStringLiteral("An image of %1 x %2 pixels does not fit an .astc file (at most %3 pixels each way)")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(MaxSide));
    KtxTextureWrapper texture;
    texture.fromImage(image, options.flipY, options.premultipliedAlpha, 2, options.colorSpace);
    texture.compressAstc(options.pixelFormat, options.quality);
    const QSize block = astcHeaderBlockSize(options.pixelFormat);
    // The size comes from the texture, so the header describes what was actually compressed.
    const int width = texture.texture().width, height = texture.texture().height;
    // The magic number in file order, lowest byte first. The explicit length sets how many bytes
    // are taken.
    QByteArray bytes("\x13\xAB\xA1\x5C", 4);
    bytes.append(char(block.width())).append(char(block.height())).append(char(1));
    // Width, height and a depth of 1, lowest byte first: 300 becomes 2C 01 00.
    for (int value : {width, height, 1})
        bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF)).append(char((value >> 16) & 0xFF));
    return bytes + texture.levelZeroData();
}

void AstcFileWriter::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    AtomicFileWriter::write(path, encode(image, options), QStringLiteral("%1: Failed to open file for writing"));
}

} // namespace QtUniversalImageLoader
