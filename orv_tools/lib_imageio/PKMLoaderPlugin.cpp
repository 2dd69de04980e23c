/*
 * Reads and writes ETC textures behind a 16-byte big-endian header. Reading and size queries share
 * readHeader, which checks the header before any block is decoded and leaves the stream at the
 * first block; read then compares the remaining length with the size the header implies. Writing
 * encodes the whole image in memory first and hands header and blocks to the atomic writer
 * together, so an encoding error thrown on the way leaves the target file alone.
 */
#include "PKMLoaderPlugin.h"

#include "AtomicFileWriter.h"
#include "Error.h"
#include "EtcEncoder.h"
#include "ImageAllocationLimit.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "TextureDeviceStream.h"
#include "TextureFormatCodes.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

constexpr int HeaderSize = 16;

int be16(const char* p)
{
    return qFromBigEndian<quint16>(p);
}

// The texture format code of a (version, data type) pair, -1 for others.
int formatCode(const QByteArray& version, int dataType)
{
    if (version == "10" && dataType == 0)
        return EtcCode1;
    if (version == "20" && dataType == 1)
        return Etc2RgbCode;
    if (version == "20" && dataType == 3)
        return Etc2RgbaCode;
    return -1;
}

// Expects one of the three codes that write lets through; anything else would be taken for ETC2
// RGBA.
int etcFormat(int code)
{
    return code == EtcCode1 ? EtcEncoder::Etc1 : (code == Etc2RgbCode ? EtcEncoder::Etc2Rgb : EtcEncoder::Etc2Rgba);
}

// Holds the real image size, not the one padded to whole blocks, and a code that is one of the
// three ETC codes once readHeader has returned.
struct Header
{
    int width, height, code;
};

// The 16 bytes of the header, checked; the stream is left at the blocks.
Header readHeader(TextureStream& stream)
{
    const QString& path = stream.path();
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    // A short file shrinks the array to the bytes actually read, so the size test below catches it
    // before fields are taken from uninitialized memory.
    bytes.truncate(qsizetype(stream.readUpTo(bytes.data(), HeaderSize)));
    if (bytes.size() < HeaderSize || !bytes.startsWith("PKM "))
        throw Error(QStringLiteral("Failed to load image: %1 (Not a PKM file)").arg(path));
    const char* h = bytes.constData();
    const int extendedWidth = be16(h + 8);
    const int extendedHeight = be16(h + 10);
    // The code may still be -1 here; it is refused last, so a bad size is reported before an
    // unsupported format.
    const Header header{be16(h + 12), be16(h + 14), formatCode(bytes.mid(4, 2), be16(h + 6))};
    // Before the data length is compared: a file of the decode limit's size holds eight times
    // as many ETC1 pixels as the limit allows.
    ImageAllocationLimit::check(path, header.width, header.height);
    // The padded size may exceed the real one by at most 3, the most that rounding up to blocks of
    // 4 can add: a width of 5 is accepted with a padded width from 5 to 8. Zero sizes are refused
    // here, so decoding never sees an empty image.
    if (extendedWidth < header.width || extendedWidth > header.width + 3 || extendedHeight < header.height
        || extendedHeight > header.height + 3 || header.width == 0 || header.height == 0)
        throw Error(QStringLiteral("%1: Invalid PKM data").arg(path));
    if (header.code < 0)
        throw Error(QStringLiteral("%1: Unsupported pkm file format.").arg(path));
    return header;
}

QString missingFile(const QString& path)
{
    return QStringLiteral("%1: Failed to read file").arg(path);
}

} // namespace

PKMLoaderPlugin::PKMLoaderPlugin(ImageLoader* loader)
    : ImageLoaderPlugin(loader, {QStringLiteral("pkm")}, QStringLiteral("PKM"))
{
}

void PKMLoaderPlugin::write(const QString& path, const QImage& image, const QString&, const WriteOptions& options)
{
    const int code = options.pixelFormat;
    if (code != EtcCode1 && code != Etc2RgbCode && code != Etc2RgbaCode)
        throw Error(QStringLiteral("Pixel format not supported in pkm files."));
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // The limit is 65532, the largest multiple of 4 that fits 16 bits; 65533 would be padded to
    // 65536 and be stored as 0. A null image is refused here too.
    if (rgba.isNull() || rgba.width() > 0xFFFF - 3 || rgba.height() > 0xFFFF - 3)
        throw Error(QStringLiteral("%1: Image size not supported in pkm files.").arg(path));
    QByteArray pixels;
    // The encoder takes one pointer and no row stride, so the rows are joined without gaps.
    for (int y = 0; y < rgba.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    const QByteArray blocks = encodeEtcImage(reinterpret_cast<const uint8_t*>(pixels.constData()), rgba.width(),
                                             rgba.height(), etcFormat(code), options.quality);
    QByteArray header(code == EtcCode1 ? "PKM 10" : "PKM 20");
    // Six bytes of magic and version plus five 16-bit values make up the 16 bytes. The type
    // numbers 0, 1 and 3 must match formatCode, or read would refuse the file. An image 5 by 300
    // stores 8, 300, 5, 300 after the type, and 300 goes out as 01 2C.
    for (int value : {code == EtcCode1 ? 0 : (code == Etc2RgbCode ? 1 : 3), (rgba.width() + 3) & ~3,
                      (rgba.height() + 3) & ~3, rgba.width(), rgba.height()})
        header.append(char(value >> 8)).append(char(value & 0xFF));
    AtomicFileWriter::write(path, header + blocks, QStringLiteral("%1: Failed to open file for writing"));
}

QImage PKMLoaderPlugin::read(const QString& path, const QString&, ReadInfo* info)
{
    info->format = QStringLiteral("pkm");
    TextureDeviceStream file(path, missingFile(path));
    const Header h = readHeader(file);
    const quint64 format = PvrPixelFormat::fromTextureCode(h.code);
    // Computed from the real size rather than the padded one; trailing bytes are an error, so the
    // blocks must be the last thing in the file.
    const qint64 expected = PvrPixelFormat::levelSize(format, h.width, h.height);
    // Data beyond the blocks means a header that does not fit the file; too little, a cut file.
    if (file.remaining() > expected)
        throw Error(QStringLiteral("%1: Invalid pkm header size").arg(path));
    return PvrPixelFormat::decode(format, file, h.width, h.height, false).convertToFormat(QImage::Format_ARGB32);
}

QSize PKMLoaderPlugin::readSize(const QString& path)
{
    TextureDeviceStream file(path, missingFile(path));
    // Runs the same checks as read, so an unsupported or damaged header throws instead of giving
    // an invalid size; the length of the block data is not compared here.
    const Header h = readHeader(file);
    return {h.width, h.height};
}

QMap<QString, QString> PKMLoaderPlugin::formats() const
{
    return {{QStringLiteral("pkm"), QStringLiteral("PKM file format (etc1/2)")}};
}

} // namespace QtUniversalImageLoader
