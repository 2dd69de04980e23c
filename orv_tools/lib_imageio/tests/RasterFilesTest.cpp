/*
 * Checks that whole image files of many formats are read, and that cut, damaged or absurd ones are
 * refused with an exact reason. The helpers encode test patterns through Qt, ImageMagick or
 * TgaCodec, or lay out the bytes by hand, and then cut or patch them. Each test writes its cases
 * into a temporary directory and hands the paths to the loader, through readError for the message
 * and readSize for the size. The expected texts hold numbers worked out from a 64 x 48 pattern, so
 * another size of source needs other texts. ImageMagick's convert has to be installed for many of
 * the cases.
 */
#include "Error.h"
#include "ImageCache.h"
#include "ImageLoader.h"
#include "TestImages.h"
#include "TextureTestSupport.h"
#include "TgaCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using TextureTestSupport::readError;
using TextureTestSupport::writeBytes;

namespace {

// Shared by the tests and not changed by them. The size shows up in the expected messages: 64
// one-bit pixels are 8 bytes a row, and 48 such rows make the 384 bytes of the XBM case.
const QImage source = TestImages::pattern(64, 48, QImage::Format_RGB32, 5);

// Encodes in memory with Qt's writer. A failed write marks the test as failed but still returns
// whatever bytes were written, so the caller goes on.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// ImageMagick writes the formats and variants Qt only reads.
QByteArray magickEncoded(const QImage& image, const QString& format, const QStringList& options = {})
{
    // The directory is deleted on return, so the result is read into memory before that. The PNG
    // step is lossless, so convert starts from the exact pixels, and the extension of the output
    // path tells it which format to write. If convert fails and leaves no file, the result is an
    // empty array.
    QTemporaryDir dir;
    const QString png = dir.filePath("source.png");
    image.save(png);
    const QString path = dir.filePath("out." + format);
    EXPECT_EQ(TestImages::runProgram("convert", QStringList{png} + options + QStringList{path}), 0) << format.toStdString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header lies in the first half, so fewer than half of the pixel rows survive: 23 whole rows
// of 48 in the cases that count them.
QByteArray firstHalf(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2);
}

// Text without its last lines, as a text file cut between lines ends.
QByteArray withoutLastLines(const QByteArray& text, int count)
{
    // Starts on the last byte, which has to be the newline that ends the text. Each step moves to
    // the newline before it, and the one reached is kept. With "a\nb\nc\n" and a count of 1, end
    // goes from 5 to 3 and "a\nb\n" is returned.
    qsizetype end = text.size() - 1;
    for (int i = 0; i < count; ++i)
        end = text.lastIndexOf('\n', end - 1);
    return text.left(end + 1);
}

// Overwrites as many bytes as it is given, so the length of the file and the offsets after the
// patch stay as they were.
QByteArray replaced(QByteArray bytes, qsizetype at, const QByteArray& with)
{
    return bytes.replace(at, with.size(), with);
}

// The width comes from T, so callers name the type where the field's size matters:
// bigEndian<quint32>(20000) gives 00 00 4e 20, four bytes, while quint16 would give two.
template <typename T>
QByteArray bigEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

template <typename T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An uncompressed RGB TIFF file whose directory comes before its one strip, as some writers
// order them (Qt's and libtiff's put it last).
QByteArray tiffWithDirectoryFirst(const QImage& image)
{
    // A directory entry is 2 + 2 + 4 + 4 = 12 bytes. The last field holds the value itself when it
    // fits in four bytes, otherwise its offset in the file. A single Short can be passed as a
    // quint32 because little-endian order puts its two bytes first.
    const auto entry = [](quint16 tag, quint16 type, quint32 count, quint32 value) {
        return littleEndian(tag) + littleEndian(type) + littleEndian(count) + littleEndian(value);
    };
    constexpr quint16 Short = 3;
    constexpr quint16 Long = 4;
    // The 8-byte header, the entry count, nine entries of 12 bytes and the offset of the next
    // directory come to 122. The three 16-bit sample sizes lie there, and the strip follows 6
    // bytes later at 128. Adding an entry means changing the 9 here and the count written below.
    constexpr quint32 bitsOffset = 8 + 2 + 9 * 12 + 4;
    const quint32 stripOffset = bitsOffset + 6;
    QByteArray strip;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            strip += char(qRed(pixel));
            strip += char(qGreen(pixel));
            strip += char(qBlue(pixel));
        }
    }
    const QByteArray eightBits = littleEndian<quint16>(8);
    // The explicit length keeps the zero byte of the signature, which a plain literal would lose.
    // The entries go in ascending order of tag, as TIFF requires, and a next-directory offset of 0
    // ends the chain. For the 64 x 48 source the file is 128 + 9216 = 9344 bytes, so its first
    // half keeps the whole directory and loses only strip data.
    return QByteArray("II*\0", 4) + littleEndian<quint32>(8) + littleEndian<quint16>(9)
        + entry(256, Long, 1, quint32(image.width())) + entry(257, Long, 1, quint32(image.height()))
        + entry(258, Short, 3, bitsOffset) + entry(259, Short, 1, 1) + entry(262, Short, 1, 2)
        + entry(273, Long, 1, stripOffset) + entry(277, Short, 1, 3) + entry(278, Long, 1, quint32(image.height()))
        + entry(279, Long, 1, quint32(strip.size())) + littleEndian<quint32>(0) + eightBits.repeated(3) + strip;
}

// An icon whose one entry holds the PNG; its directory can say no more than 256 pixels.
QByteArray iconHolding(const QByteArray& png)
{
    // Six bytes of header and one 16-byte entry make 22, the offset at which the PNG starts. The
    // two zero bytes for width and height stand for 256 in an icon, whatever size the PNG has.
    return QByteArray::fromHex("000001000100" "0000" "0000" "01002000") + littleEndian(quint32(png.size()))
        + littleEndian<quint32>(22) + png;
}

// The frame header's code of a JPEG file.
QByteArray withFrameCode(QByteArray jpeg, char code)
{
    // Needs a baseline JPEG, whose frame header starts with ff c0. Only the second marker byte
    // changes.
    jpeg[jpeg.indexOf("\xff\xc0") + 1] = code;
    return jpeg;
}

// The first scan cut in half and the end marker put after it, as a damaged copy may end.
QByteArray withScanCut(const QByteArray& jpeg)
{
    // Half of what follows the start-of-scan marker stays. Because of the end marker the file
    // looks finished, so it is reported as damaged where a plain cut is reported as truncated.
    const qsizetype scan = jpeg.indexOf("\xff\xda");
    return jpeg.left(scan + (jpeg.size() - scan) / 2) + "\xff\xd9";
}

// The checks of what a header declares pass every whole file, however it was written, and the
// header tells the size the image has (icons are written square).
TEST(RasterFiles, wholeFilesAreRead)
{
    QTemporaryDir dir;
    // PBM, XBM and WBMP hold one bit a pixel, so they get a source that is already in two colours.
    const QImage mono = source.convertToFormat(QImage::Format_Mono);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a.jpg", encoded(source, "jpeg")},
        {"progressive.jpg", encoded(source, "jpeg", true)},
        {"arithmetic.jpg", magickEncoded(source, "jpg", {"-define", "jpeg:arithmetic-coding=on"})},
        {"a.png", encoded(source, "png")},
        {"interlaced.png", magickEncoded(source, "png", {"-interlace", "PNG"})},
        {"a.bmp", encoded(source, "bmp")},
        {"runs.bmp", magickEncoded(source, "bmp", {"-colors", "16", "-compress", "RLE"})},
        {"top-down.bmp", magickEncoded(source, "bmp", {"-flip", "-define", "bmp:top-down=true"})},
        {"a.gif", magickEncoded(source, "gif")},
        {"a.tif", encoded(source, "tiff")},
        {"directory-first.tif", tiffWithDirectoryFirst(source)},
        {"tiles.tif", magickEncoded(source, "tif", {"-define", "tiff:tile-geometry=16x16"})},
        {"a.ppm", encoded(source, "ppm")},
        {"text.ppm", magickEncoded(source, "ppm", {"-compress", "none"})},
        {"a.pgm", encoded(source, "pgm")},
        {"deep.pgm", magickEncoded(source, "pgm", {"-depth", "16"})},
        {"a.pbm", encoded(mono, "pbm")},
        {"a.xbm", encoded(mono, "xbm")},
        {"a.wbmp", encoded(mono, "wbmp")},
        {"a.xpm", encoded(source, "xpm")},
        {"a.ico", encoded(source, "ico")},
        {"bitmap.ico", magickEncoded(source, "ico", {"-define", "icon:auto-resize=64"})},
        {"a.icns", encoded(source, "icns")},
        {"a.webp", encoded(source, "webp")},
        {"a.tga", TgaCodec::encode(source)},
        {"a.psd", magickEncoded(source, "psd")},
    };
    // Offset 30 of a BMP is its compression field, and 1 means 8-bit run-length. Without this
    // check the case would prove nothing if convert wrote plain rows. The index 6 is the place of
    // runs.bmp in the table, so cases added before it move it.
    ASSERT_EQ(qFromLittleEndian<quint32>(cases[6].bytes.constData() + 30), 1u) << "run-length encoded";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(readError(path).toStdString(), "no error");
        // Compared with the decoded size and not with the source's, because icons are written
        // square.
        EXPECT_EQ(imageLoader()->readSize(path), loadImage(path, QString()).size());
    }
}

TEST(RasterFiles, everyRefusalSaysWhy)
{
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(source, "jpeg");
    const QByteArray bmp = encoded(source, "bmp");
    // The megabytes count four bytes for each decoded pixel, rounded up, however few bits the file
    // uses: 60000 x 60000 x 4 / 1048576 is 13732.9, shown as 13733 even for a one-bit PBM.
    const QString declared = QStringLiteral("the header declares %1, more than the 1024 MB that can be decoded");
    const QString rows =
        QStringLiteral("the file is truncated: the header declares 64 x 48 pixels, the file ends after %1 of their rows");
    // The 16384 x 16383 bitmap stays just under the limit, at 1023.9 MB, so it has to be refused
    // for its missing rows instead; its 118 bytes leave 64 after the 54-byte header, less than one
    // row. Patches aim at fixed fields: a JPEG's height and width lie 5 bytes after the start of
    // its frame marker, a BMP's size at 18 and a PNG's at 16. The icon cut to 15 bytes ends inside
    // its 22-byte directory.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"cut.jpg", firstHalf(jpeg), "the file is truncated"},
        {"cut-progressive.jpg", firstHalf(encoded(source, "jpeg", true)), "the file is truncated"},
        {"scan-cut.jpg", withScanCut(jpeg), "the file is damaged: Corrupt JPEG data: premature end of data segment"},
        {"lossless.jpg", withFrameCode(jpeg, '\xc3'), "unsupported variant of the format: a lossless or hierarchical JPEG"},
        {"declares-65535.jpg", replaced(jpeg, jpeg.indexOf("\xff\xc0") + 5, bigEndian<quint16>(65535).repeated(2)),
         declared.arg("65535 x 65535 pixels (16384 MB)")},
        {"cut.png", firstHalf(encoded(source, "png")), "the file is truncated"},
        {"not-a.png", "no image at all", "the file is damaged: not a PNG file"},
        {"cut.bmp", firstHalf(bmp), rows.arg(23)},
        {"declares-16384.bmp", replaced(bmp, 18, littleEndian<qint32>(16384) + littleEndian<qint32>(16383)).left(118),
         "the file is truncated: the header declares 16384 x 16383 pixels, the file ends after 0 of their rows"},
        {"cut-runs.bmp", firstHalf(magickEncoded(source, "bmp", {"-colors", "16", "-compress", "RLE"})),
         "the file is truncated"},
        {"cut.gif", firstHalf(magickEncoded(source, "gif")), "the file is truncated"},
        {"cut.tif", firstHalf(encoded(source, "tiff")), "the file is truncated"},
        {"strip-cut.tif", firstHalf(tiffWithDirectoryFirst(source)), "the file is truncated"},
        {"cut.ppm", firstHalf(encoded(source, "ppm")), rows.arg(23)},
        {"cut.pgm", firstHalf(encoded(source, "pgm")), rows.arg(23)},
        {"cut.pbm", firstHalf(encoded(source, "pbm")), rows.arg(23)},
        {"declares-60000.pbm", "P4\n60000 60000\n\x00", declared.arg("60000 x 60000 pixels (13733 MB)")},
        {"cut.xbm", firstHalf(encoded(source, "xbm")),
         "the file is truncated: the header declares 64 x 48 pixels in 384 bytes, the file ends after 186"},
        {"declares-60000.xbm", "#define a_width 60000\n#define a_height 60000\nstatic char a_bits[] = {0x00,\n",
         declared.arg("60000 x 60000 pixels (13733 MB)")},
        {"cut.wbmp", firstHalf(encoded(source, "wbmp")), rows.arg(23)},
        // type 0, no extension headers, 60000 and 60000 in 7-bit groups
        {"declares-60000.wbmp", QByteArray::fromHex("000083d46083d46000"), declared.arg("60000 x 60000 pixels (13733 MB)")},
        // The last 24 of the 48 pixel rows gone.
        {"cut.xpm", withoutLastLines(encoded(source, "xpm"), 24), "the file is damaged: XPM pixels missing on image line 24"},
        {"cut.ico", firstHalf(encoded(source, "ico")), "the file is truncated"},
        {"cut-directory.ico", encoded(source, "ico").left(15), "the file is truncated"},
        {"holds-20000.ico", iconHolding(replaced(encoded(source, "png"), 16, bigEndian<quint32>(20000).repeated(2))),
         declared.arg("20000 x 20000 pixels (1526 MB)")},
        {"cut.icns", firstHalf(encoded(source, "icns")), "the file is truncated"},
        {"cut.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"4\" he",
         "the file is damaged"},
        {"cut.webp", firstHalf(encoded(source, "webp")), "the file is truncated"},
        {"junk.webp", QByteArray("RIFF\x08\0\0\0WEBPjunk", 16), "the file is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        // The whole text is compared, path included, so a change of wording in the loader has to
        // be made here too.
        EXPECT_EQ(readError(path).toStdString(), (path + ": " + c.reason).toStdString());
    }
}

// Each file is cut where its pixel data starts, or a little after: the size comes from the header,
// and the read says what is missing.
TEST(RasterFiles, sizesComeFromTheHeaderWhenThePixelDataIsMissing)
{
    // Cleared here and again at the end, so that sizes remembered by other tests do not answer for
    // these files and none of these are left behind.
    ImageCache::clear();
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(source, "jpeg");
    const QByteArray png = encoded(source, "png");
    // Wider than the 256 pixels an icon entry can state, so the right size can only come from the
    // PNG inside.
    const QImage larger = TestImages::pattern(300, 200, QImage::Format_ARGB32, 6);
    // The cuts follow the layouts: 18 bytes are a TGA header, 54 a BMP's two headers, 13 a GIF's
    // signature and screen descriptor. The PNG ends right after the name of its first data chunk.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"cut.tga", TgaCodec::encode(source).left(18 + 100), source.size()},
        {"cut.psd", magickEncoded(source, "psd").left(200), source.size()},
        {"cut.webp", encoded(source, "webp").left(64), source.size()},
        {"cut.png", png.left(png.indexOf("IDAT") + 4), source.size()},
        {"cut.jpg", jpeg.left(jpeg.indexOf("\xff\xda") + 20), source.size()},
        {"cut.bmp", encoded(source, "bmp").left(54), source.size()},
        {"cut.gif", magickEncoded(source, "gif").left(13), source.size()},
        {"cut.ppm", encoded(source, "ppm").left(20), source.size()},
        {"cut.xbm", encoded(source, "xbm").left(80), source.size()},
        {"cut.wbmp", encoded(source, "wbmp").left(10), source.size()},
        // The directory of an icon cannot say more than 256 pixels: the PNG it holds tells.
        {"cut.ico", iconHolding(firstHalf(encoded(larger, "png"))), larger.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        // Caught here so that a size that cannot be read fails this case alone, and the message
        // check below and the remaining cases still run.
        try {
            EXPECT_EQ(imageLoader()->readSize(path), c.size);
        } catch (const Error& e) {
            ADD_FAILURE() << e.toString().toStdString();
        }
        // Only the start is compared, because the rest of the message differs between formats.
        EXPECT_TRUE(readError(path).startsWith(path + ": the file is truncated")) << readError(path).toStdString();
    }
    // Whole, the icon reads at the size its header told.
    const QString icon = dir.filePath("whole.ico");
    writeBytes(icon, iconHolding(encoded(larger, "png")));
    EXPECT_EQ(ImageCache::imageSize(icon), larger.size());
    EXPECT_EQ(TestImages::argb(imageLoader()->read(icon, QString())), larger);
    ImageCache::clear();
}

} // namespace
