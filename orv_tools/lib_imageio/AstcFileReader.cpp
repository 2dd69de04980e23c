/*
 * Turns an .astc file into an image in steps that go from cheap to costly. The header is checked
 * first, then the amount of data, then the processor, and only then are the blocks read and passed
 * to AstcCodec. readSize stops after the header, so it needs neither intact blocks nor AVX2.
 * Errors raised without a file name are caught and thrown again with the stream's path.
 */
#include "AstcFileReader.h"

#include "AstcCodec.h"
#include "Error.h"
#include "ImageAllocationLimit.h"
#include "ImageDataErrors.h"
#include "TextureDeviceStream.h"
#include "TextureFormatCodes.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

constexpr int HeaderSize = 16;
constexpr quint32 Magic = 0x5CA1AB13u;

// Reads three bytes, lowest first: 2C 01 00 gives 300. The unsigned pointer keeps bytes above 7F
// from turning negative, and the result is at most 2^24 - 1.
int le24(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return u[0] | u[1] << 8 | u[2] << 16;
}

struct Header
{
    int blockWidth, blockHeight, width, height;
};

// The checked header; the stream is left at the blocks.
Header readHeader(TextureStream& stream)
{
    const QString& path = stream.path();
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    if (stream.readUpTo(bytes.data(), HeaderSize) < HeaderSize)
        throw Error(QStringLiteral("%1: File too small to be a valid ASTC file").arg(path));
    const char* h = bytes.constData();
    if (qFromLittleEndian<quint32>(h) != Magic)
        throw Error(QStringLiteral("%1: Invalid ASTC magic number").arg(path));
    // Bytes 4 and 5 hold the block sides, bytes 7 to 9 the width and 10 to 12 the height.
    const Header header{uchar(h[4]), uchar(h[5]), le24(h + 7), le24(h + 10)};
    try {
        // Called only for the Error it throws on an unknown block size; the result is dropped.
        // This comes before compressedSize divides by these sides.
        astcVkFormatForBlock(header.blockWidth, header.blockHeight);
    } catch (const Error& e) {
        throw Error(e.message(), path);
    }
    if (header.width == 0 || header.height == 0)
        throw ImageDataErrors::damaged(
            path, QStringLiteral("the header declares %1 x %2 pixels").arg(header.width).arg(header.height));
    // Compares the declared size with the limit before the caller allocates anything for it.
    ImageAllocationLimit::check(path, header.width, header.height);
    return header;
}

} // namespace

QImage AstcFileReader::decode(TextureStream& stream)
{
    const Header h = readHeader(stream);
    const qint64 expected = AstcCodec::compressedSize(h.width, h.height, h.blockWidth, h.blockHeight);
    // Extra bytes after the blocks are an error too. An 8 x 8 image in 4 x 4 blocks needs 64
    // bytes, so 65 are refused here.
    if (stream.remaining() > expected)
        throw Error(QStringLiteral("Failed to set compressed image data: invalid level size %1 (%2 expected)")
                        .arg(stream.remaining())
                        .arg(expected),
                    stream.path());
    stream.require(expected);
    try {
        // decompress repeats this check, but its message would lack the path. Coming after the
        // size checks, it lets a file of the wrong length be reported as such on any processor.
        AstcCodec::requireCpuSupport();
    } catch (const Error& e) {
        throw Error(e.message(), stream.path());
    }
    QByteArray blocks(qsizetype(expected), Qt::Uninitialized);
    stream.read(blocks.data(), expected);
    return AstcCodec::decompress(blocks, h.width, h.height, h.blockWidth, h.blockHeight, true);
}

QImage AstcFileReader::read(const QString& path, const QString&, ReadInfo* info)
{
    TextureDeviceStream file(path, QStringLiteral("%1: Failed to open ASTC file").arg(path));
    const QImage image = decode(file);
    if (info)
        info->format = QStringLiteral("astc");
    return image;
}

QSize AstcFileReader::readSize(const QString& path)
{
    TextureDeviceStream file(path, QStringLiteral("%1: Failed to open ASTC file").arg(path));
    const Header h = readHeader(file);
    return {h.width, h.height};
}

} // namespace QtUniversalImageLoader
