/*
 * Tests the TGA and PSD decoders and the TGA writer against ImageMagick and against files built
 * byte by byte. Fixtures go from a PNG through convert to the loader, and the decoded pixels are
 * compared with the source or with ImageMagick's own reading. Broken files have to be refused with
 * an exact reason, and oversized ones at the same limit as Qt's readers. That limit is global to
 * QImageReader, so the test that lowers it puts it back through a scoped guard.
 */
#include "Error.h"
#include "ImageLoader.h"
#include "ImageLoaderPlugin.h"
#include "TestImages.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;

namespace {

// Uses toString, so the expected texts start with the path of the file in most cases.
QString errorOf(const QString& path)
{
    try {
        imageLoader()->read(path, {});
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test is marked
// as failed but goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// ImageMagick writes the fixture from a PNG of ours.
QString magickFixture(const QTemporaryDir& dir, const QImage& source, const QString& name, const QStringList& options)
{
    // The PNG gets its name from the fixture, so the two lie side by side in one directory.
    // Calling again with the same name overwrites both, which the loop over the grey and palette
    // variants relies on.
    const QString png = dir.filePath(name + ".src.png");
    source.save(png);
    const QString path = dir.filePath(name);
    EXPECT_EQ(TestImages::runProgram("convert", QStringList{png} + options + QStringList{path}), 0) << name.toStdString();
    return path;
}

// Goes through RGB32 to drop the alpha while the colour bytes stay, also under transparent pixels,
// and then back to ARGB32 with alpha 255 so that it can be compared with argb().
QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
}

TEST(TgaFiles, magickFixturesDecodePixelExactly)
{
    QTemporaryDir dir;
    const QImage source = TestImages::pattern(37, 23, QImage::Format_ARGB32);
    struct Case
    {
        const char* name;
        QStringList options;
        bool alpha;
        // Bit 0x20 says the top row comes first, and the low four bits count the alpha bits: 0x28
        // is top-left with 8 of them, 0x08 bottom-left with 8, and 0x00 bottom-left with none.
        uchar descriptor;
        // 2 is plain true colour, 10 the same with run-length packets.
        uchar type;
    };
    // ImageMagick keeps a bottom-left file's rows in memory order and only records the
    // orientation, so it is given the flipped image to store the source bottom row first.
    const Case cases[] = {
        {"raw32-top.tga", {"-type", "TrueColorAlpha", "-compress", "None", "-orient", "TopLeft"}, true, 0x28, 2},
        {"rle32-top.tga", {"-type", "TrueColorAlpha", "-compress", "RLE", "-orient", "TopLeft"}, true, 0x28, 10},
        {"raw32-bottom.tga", {"-type", "TrueColorAlpha", "-compress", "None", "-flip", "-orient", "BottomLeft"}, true, 0x08, 2},
        {"rle32-bottom.tga", {"-type", "TrueColorAlpha", "-compress", "RLE", "-flip", "-orient", "BottomLeft"}, true, 0x08, 10},
        {"raw24-top.tga", {"-alpha", "off", "-type", "TrueColor", "-compress", "None", "-orient", "TopLeft"}, false, 0x20, 2},
        {"rle24-bottom.tga", {"-alpha", "off", "-type", "TrueColor", "-compress", "RLE", "-flip", "-orient", "BottomLeft"}, false, 0x00, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = magickFixture(dir, source, c.name, c.options);
        const QByteArray bytes = fileBytes(path);
        // Has to stop the test here, because the checks below index bytes 2 and 17.
        ASSERT_GE(bytes.size(), 18);
        // Shows that convert really wrote the variant the case is named after; otherwise a pixel
        // match would say nothing about it.
        EXPECT_EQ(uchar(bytes[2]), c.type);
        EXPECT_EQ(uchar(bytes[17]), c.descriptor);
        ReadInfo info;
        const QImage image = imageLoader()->read(path, {}, &info);
        EXPECT_EQ(info.format, "tga");
        EXPECT_EQ(image.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        EXPECT_EQ(TestImages::argb(image), c.alpha ? source : opaque(source));
    }
}

TEST(TgaFiles, greyAndColourMappedFilesDecodeAsImageMagickDecodesThem)
{
    QTemporaryDir dir;
    const QImage source = TestImages::pattern(33, 21, QImage::Format_RGB32);
    const QStringList variants[] = {{"-type", "Grayscale"}, {"-type", "Palette"}, {"-colors", "16", "-type", "Palette"}};
    for (const QStringList& variant : variants) {
        for (const char* compression : {"None", "RLE"}) {
            const QString path = magickFixture(dir, source, "v.tga", variant + QStringList{"-compress", compression, "-orient", "TopLeft"});
            // ImageMagick's reading is the reference and not the source, because grey and palette
            // files have already lost colours when they are written.
            EXPECT_EQ(TestImages::argb(loadImage(path, {})), TestImages::magickPixels(path)) << variant.join(' ').toStdString() << compression;
        }
    }
}

TEST(TgaFiles, readsRightToLeftRows)
{
    QTemporaryDir dir;
    // A header for 2 x 1 pixels of 24 bits: type at byte 2, width at 12, height at 14, depth at
    // 16.
    QByteArray file(18, '\0');
    file[2] = 2;
    file[12] = 2;
    file[14] = 1;
    file[16] = 24;
    file[17] = 0x30;  // top-right origin
    // Pixels are stored as blue, green, red, so this is red and then green. With rows running from
    // right to left, the red one stored first ends up at x = 1.
    file += QByteArray::fromHex("0000ff" "00ff00");
    writeBytes(dir.filePath("r.tga"), file);
    const QImage image = loadImage(dir.filePath("r.tga"), {});
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
}

TEST(TgaFiles, ourFilesReadBackIdenticallyInImageMagick)
{
    QTemporaryDir dir;
    const QImage images[] = {TestImages::pattern(41, 19, QImage::Format_ARGB32),
                             TestImages::pattern(41, 19, QImage::Format_RGB32, 3)};
    for (const QImage& image : images) {
        const QString path = dir.filePath("out.tga");
        ASSERT_TRUE(saveImage(image, path, "tga", 100));
        // Holds the writer to plain pixels after the 18-byte header with nothing behind them: 41 x
        // 19 x 4 + 18 = 3134 bytes with alpha, 2355 without.
        EXPECT_EQ(fileBytes(path).size(), 18 + 41 * 19 * (image.hasAlphaChannel() ? 4 : 3));
        EXPECT_EQ(TestImages::magickPixels(path), TestImages::argb(image));
        // Compared without a conversion, so the format has to come back as well as the pixels.
        EXPECT_EQ(loadImage(path, {}), image);
    }
}

TEST(TgaFiles, refusesBrokenAndAbsurdFilesBeforeAllocatingSayingWhy)
{
    QTemporaryDir dir;
    QByteArray header(18, '\0');
    header[2] = 2;
    header[12] = header[13] = header[14] = header[15] = char(0xff);  // 65535 x 65535
    header[16] = 32;
    // A header that is valid in itself: 2 x 2 pixels of 32 bits, not compressed. The cases below
    // each spoil one thing, so the reason given can only be about that.
    const QByteArray small = QByteArray(header).replace(12, 4, QByteArray::fromHex("02000200"));
    QByteArray rle = small;
    rle[2] = 10;
    QByteArray mapped = small;  // two 24-bit colours, 8-bit indexes
    mapped.replace(1, 7, QByteArray::fromHex("01010000020018"));
    mapped[16] = 8;
    const QString cut = QStringLiteral("the file is truncated: the header declares 2 x 2 pixels");
    // The counts follow from the 2 x 2 size: 15 bytes hold three whole pixels of 4, and the packet
    // 00 with one colour gives one pixel of the four. The mapped file has two colours in 6 bytes,
    // so the index 02 among its pixels points past them.
    const struct
    {
        QByteArray bytes;
        QString reason;
    } cases[] = {
        // 16 GiB promised by 118 bytes
        {header + QByteArray(100, 'x'),
         "the header declares 65535 x 65535 pixels (16384 MB), more than the 1024 MB that can be decoded"},
        {header.left(10), "the file is truncated: the file ends within its 18-byte header"},
        {small + QByteArray(15, 'x'), cut + ", the file ends after 3 of them"},
        {rle + QByteArray::fromHex("83"), cut + ", more than the run-length data can hold"},
        {rle + QByteArray::fromHex("00ff000080"), cut + ", the file ends after 1 of them"},
        {mapped + QByteArray(6, '\x7f') + QByteArray::fromHex("00010201"),
         "the file is damaged: a colour index beyond the colour map"},
        {QByteArray(small).replace(12, 2, QByteArray(2, '\0')) + QByteArray(16, 'x'),
         "the file is damaged: the header declares 0 x 2 pixels"},
        {QByteArray(small).replace(16, 1, QByteArray(1, char(7))) + QByteArray(16, 'x'),
         "unsupported variant of the format: 7 bits a pixel"},
        {QByteArray(small).replace(2, 1, QByteArray(1, char(32))) + QByteArray(16, 'x'),
         "unsupported variant of the format: image type 32"},
    };
    const QString path = dir.filePath("bad.tga");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        writeBytes(path, c.bytes);
        EXPECT_EQ(errorOf(path).toStdString(), (path + ": " + c.reason).toStdString());
    }
    EXPECT_EQ(errorOf(dir.filePath("none.tga")), dir.filePath("none.tga") + ": Failed to open file for reading");
    // The packet 83 repeats its colour four times and so fills the image. This shows that the
    // header used for the broken run-length cases is good, and that the fourth byte is read as
    // alpha, 0x80 = 128.
    writeBytes(dir.filePath("ok.tga"), rle + QByteArray::fromHex("83ff000080"));
    const QImage image = loadImage(dir.filePath("ok.tga"), {});
    EXPECT_EQ(image.pixel(1, 1), qRgba(0, 0, 255, 128));
}

// A grey run-length TGA of one colour in full 128-pixel runs; width * height must be a multiple of 128.
QByteArray tgaRunsOfGrey(int width, int height)
{
    // Type 11 is run-length grey. Each packet is two bytes, ff for 128 pixels and 80 for the grey,
    // so 1024 x 512 pixels need only 4096 packets or 8192 bytes.
    QByteArray bytes(18, '\0');
    bytes[2] = 11;
    qToLittleEndian<quint16>(quint16(width), bytes.data() + 12);
    qToLittleEndian<quint16>(quint16(height), bytes.data() + 14);
    bytes[16] = 8;
    bytes[17] = 0x20;
    return bytes + QByteArray::fromHex("ff80").repeated(qint64(width) * height / 128);
}

// A grey PackBits-compressed PSD of one colour.
QByteArray psdRunsOfGrey(int width, int height)
{
    // In PackBits a byte of 257 - n repeats the next byte n times: 128 pixels give 0x81. One pixel
    // left over would give 256, which does not fit in a byte, so it is written as a literal of
    // one. A row of 30000 takes 234 full runs and one of 48, 470 bytes in all.
    QByteArray row;
    for (int left = width; left > 0; left -= 128)
        row += left == 1 ? QByteArray::fromHex("0080") : QByteArray(1, char(257 - qMin(left, 128))) + char(0x80);
    QByteArray bytes = QByteArray("8BPS") + QByteArray::fromHex("0001" "000000000000" "0001");
    // The first 14 bytes are set above; the growth to 26 leaves new bytes undefined until the four
    // writes below fill all of them: height, width, depth and colour mode, in this order.
    bytes.resize(26);
    qToBigEndian<quint32>(quint32(height), bytes.data() + 14);
    qToBigEndian<quint32>(quint32(width), bytes.data() + 18);
    qToBigEndian<quint16>(8, bytes.data() + 22);
    qToBigEndian<quint16>(1, bytes.data() + 24);
    // Three sections of length 0, four bytes each, come before the image data, and 0001 marks that
    // data as PackBits.
    bytes += QByteArray(12, '\0') + QByteArray::fromHex("0001");
    // PSD puts a table with the packed length of each row before all of the rows. Here the rows
    // are alike, so one count is repeated.
    QByteArray count(2, '\0');
    qToBigEndian<quint16>(quint16(row.size()), count.data());
    return bytes + count.repeated(height) + row.repeated(height);
}

// Sets Qt's global allocation limit for the life of the object and then restores it, also when a
// failed assertion or an exception leaves the scope early.
class AllocationLimit
{
public:
    // The old limit is read in the initialiser, before the body replaces it.
    explicit AllocationLimit(int mb) : m_old(QImageReader::allocationLimit()) { QImageReader::setAllocationLimit(mb); }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_old); }

private:
    int m_old;
};

// Qt's own allocation is the reference: our decoders refuse exactly the sizes that Qt's readers refuse.
TEST(TgaPsdFiles, decodedSizeObeysTheReadersAllocationLimit)
{
    imageLoader();
    QTemporaryDir dir;
    // At four bytes a pixel, 1024 x 512 is 2097152 bytes, exactly 2 MB, and still allowed; one
    // more row is refused. The widths and heights also have to suit tgaRunsOfGrey, which needs a
    // multiple of 128 pixels.
    const struct
    {
        int limitMb;
        QSize size;
    } cases[] = {
        {2, {1024, 512}},  // exactly the limit
        {2, {1024, 513}},  // one row beyond
        {2, {1024, 768}},
        {2, {4096, 4096}},
        {ImageLoader::AllocationLimitMB, {32768, 16384}},  // 2 GiB from a few MB of runs
        {ImageLoader::AllocationLimitMB, {30000, 30000}},  // the largest PSD
    };
    for (const auto& c : cases) {
        // Lives until the end of the iteration, so the probe and both reads run under the same
        // limit.
        const AllocationLimit limit(c.limitMb);
        QImage probe;
        const bool allowed = QImageIOHandler::allocateImage(c.size, QImage::Format_ARGB32, &probe);
        // Frees the probe's pixels before the files are built and decoded.
        probe = QImage();
        QList<QPair<QString, QByteArray>> files{{dir.filePath("big.tga"), tgaRunsOfGrey(c.size.width(), c.size.height())}};
        // A PSD can be at most 30000 pixels wide, so the wider case is tried as TGA alone.
        if (c.size.width() <= 30000)
            files.append({dir.filePath("big.psd"), psdRunsOfGrey(c.size.width(), c.size.height())});
        for (const auto& [path, bytes] : files) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(path).arg(c.size.width()).arg(c.size.height()).toStdString());
            writeBytes(path, bytes);
            // The megabytes in the message are rounded up: 1024 x 513 pixels take a little over 2
            // MB and are shown as 3, so the text does not claim that 2 is more than 2.
            if (allowed)
                EXPECT_EQ(imageLoader()->read(path, {}).size(), c.size);
            else
                EXPECT_EQ(errorOf(path), QStringLiteral("%1: the header declares %2 x %3 pixels (%4 MB), more than the "
                                                        "%5 MB that can be decoded")
                                             .arg(path)
                                             .arg(c.size.width())
                                             .arg(c.size.height())
                                             .arg((qint64(c.size.width()) * c.size.height() * 4 + 1048575) / 1048576)
                                             .arg(c.limitMb));
        }
    }
}

TEST(TgaFiles, failedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tga");
    writeBytes(path, "old");
    // TGA keeps its width in 16 bits, so 70000 cannot be stored. The write has to fail without
    // touching the file already there, and one bit a pixel keeps the image itself small.
    EXPECT_FALSE(saveImage(QImage(70000, 1, QImage::Format_Mono), path, "tga", 100));
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_FALSE(saveImage(TestImages::pattern(2, 2, QImage::Format_RGB32), dir.filePath("no/such/dir/a.tga"), "tga", 100));
}

// Undoes compositing over white, where a stored value is c = colour x a / 255 + 255 - a. Solved
// for the colour this is ((c + a) x 255 - 65025) / a, rounded down. Values too dark to come from
// such a blend turn negative and become 0. The alpha must not be 0, which the caller sees to.
int unmatte(int c, int a)
{
    return std::max(0, ((c + a) * 255 - 65025) / a);
}

QImage withoutWhiteMatte(const QImage& image)
{
    QImage result = image;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            const int a = qAlpha(p);
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // fail, so it becomes 0 in all four channels.
            result.setPixel(x, y, a == 0 ? 0 : qRgba(unmatte(qRed(p), a), unmatte(qGreen(p), a), unmatte(qBlue(p), a), a));
        }
    }
    return result;
}

TEST(PsdFiles, magickFixturesDecodePixelExactlyWithoutWhiteMatte)
{
    QTemporaryDir dir;
    const QImage source = TestImages::pattern(29, 17, QImage::Format_ARGB32);
    QImage grey = TestImages::pattern(29, 17, QImage::Format_Grayscale8, 4);
    // Files with alpha are expected without their white matte, the others with the colours of the
    // source unchanged. The 16-bit file has to come back as the same 8-bit values.
    struct Case
    {
        const char* name;
        QImage source;
        QStringList options;
        QImage expected;
        QImage::Format format;
    } cases[] = {
        {"rle32.psd", source, {"-compress", "RLE"}, withoutWhiteMatte(source), QImage::Format_ARGB32},
        {"raw32.psd", source, {"-compress", "None"}, withoutWhiteMatte(source), QImage::Format_ARGB32},
        {"rle24.psd", source, {"-alpha", "off", "-compress", "RLE"}, opaque(source), QImage::Format_RGB32},
        {"raw24.psd", source, {"-alpha", "off", "-compress", "None"}, opaque(source), QImage::Format_RGB32},
        {"grey.psd", grey, {"-colorspace", "Gray", "-type", "Grayscale"}, TestImages::argb(grey), QImage::Format_RGB32},
        {"deep.psd", source, {"-alpha", "off", "-depth", "16"}, opaque(source), QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = magickFixture(dir, c.source, c.name, c.options);
        ReadInfo info;
        const QImage image = imageLoader()->read(path, {}, &info);
        EXPECT_EQ(info.format, "psd");
        // Grey and 16-bit files also come back as RGB32, so callers meet just two formats here.
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(TestImages::argb(image), c.expected);
    }
}

TEST(PsdFiles, removesWhiteMatteAsTheInverseOfCompositingOverWhite)
{
    // The helper is checked by itself first, since the fixture test above takes its expected
    // pixels from it: (328 x 255 - 65025) / 128 is 145.4, cut to 145, and 100 gives a negative
    // number and so 0.
    EXPECT_EQ(unmatte(200, 128), 145);
    EXPECT_EQ(unmatte(100, 128), 0);
    QTemporaryDir dir;
    QImage image(3, 1, QImage::Format_ARGB32);
    // The channels cover the three outcomes at alpha 128: 200 becomes 145, 100 clamps to 0, and
    // 255 stays 255.
    image.setPixel(0, 0, qRgba(200, 100, 255, 128));
    image.setPixel(1, 0, qRgba(9, 8, 7, 0));
    // With alpha 255 the formula gives back the value it was given, so opaque pixels keep their
    // colour.
    image.setPixel(2, 0, qRgba(9, 8, 7, 255));
    const QImage back = loadImage(magickFixture(dir, image, "m.psd", {"-compress", "None"}), {});
    EXPECT_EQ(back.pixel(0, 0), qRgba(145, 0, 255, 128));
    EXPECT_EQ(back.pixel(1, 0), 0u);
    EXPECT_EQ(back.pixel(2, 0), qRgba(9, 8, 7, 255));
}

TEST(PsdFiles, refusesBrokenFilesAndWritesSayingWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.psd");
    // version 1, 3 channels, 30000 x 30000, 8 bits, RGB
    const QByteArray header = QByteArray("8BPS") + QByteArray::fromHex("0001000000000000" "0003" "00007530" "00007530"
                                                                      "0008" "0003");
    // Height and width are the 8 bytes from offset 14, so this is the same header for 2 x 2
    // pixels.
    const QByteArray small = QByteArray(header).replace(14, 8, QByteArray::fromHex("0000000200000002"));
    const QByteArray sections = QByteArray(12, '\0');
    // Three channels of 2 x 2 take 12 bytes, so the case with 11 is one short. The two bytes after
    // the sections name the compression: 0 plain, 1 PackBits, 2 ZIP. In the last case six counts
    // announce 2 bytes for each row of each channel, but 05 opens a literal of six bytes with only
    // one behind it.
    const struct
    {
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {QByteArray("8BPX") + QByteArray(40, '\0'), "the file is damaged: no Photoshop signature"},
        {header + sections + QByteArray::fromHex("0000") + QByteArray(64, 'x'),
         "the header declares 30000 x 30000 pixels (3434 MB), more than the 1024 MB that can be decoded"},
        {header.left(20), "the file is truncated: the file ends within its 26-byte header"},
        {small + sections + QByteArray::fromHex("0000") + QByteArray(11, 'x'),
         "the file is truncated: the header declares 2 x 2 pixels, more than the file holds"},
        {small + sections.left(6), "the file is truncated: the header declares 2 x 2 pixels, more than the file holds"},
        {small + sections + QByteArray::fromHex("0002") + QByteArray(64, 'x'),
         "unsupported variant of the format: ZIP-compressed image data"},
        {QByteArray(small).replace(4, 2, QByteArray::fromHex("0002")) + sections,
         "unsupported variant of the format: the large document format (PSB)"},
        {QByteArray(small).replace(24, 2, QByteArray::fromHex("0004")) + sections,
         "unsupported variant of the format: the CMYK colour mode"},
        {QByteArray(small).replace(22, 2, QByteArray::fromHex("0020")) + sections,
         "unsupported variant of the format: 32 bits a channel"},
        {small + sections + QByteArray::fromHex("0001") + QByteArray::fromHex("0002").repeated(6) + QByteArray(12, '\x05'),
         "the file is damaged: a compressed row that does not make 2 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        writeBytes(path, c.bytes);
        EXPECT_EQ(errorOf(path).toStdString(), (path + ": " + c.reason).toStdString());
    }
    // A PSD that cannot be opened is reported in other words than a TGA: the path stands at the
    // end and not in front.
    EXPECT_EQ(errorOf(dir.filePath("none.psd")), "Failed to open psd file: " + dir.filePath("none.psd"));
    try {
        imageLoader()->pluginFor("a.psd", true, false)->write(path, QImage(1, 1, QImage::Format_RGB32), "psd", {});
        // Reached only when the write did not throw; without it, a plugin that accepts the call
        // would pass unnoticed.
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "PSD files are only supported for reading.");
    }
}

} // namespace
