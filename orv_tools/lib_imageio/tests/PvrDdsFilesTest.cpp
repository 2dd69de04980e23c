/*
 * Checks the PVR and DDS readers and writers, with their CCZ and gzip containers, against outside
 * tools and against files built byte by byte. A typical test writes an image with a numbered
 * texture code, reads it back through the image loader, and compares channels within a tolerance
 * or looks at header bytes at fixed offsets. ImageMagick, Pillow, Python and gzip serve as
 * independent readers or writers; where one is not installed, that test or step is skipped. The
 * last part patches valid files into broken ones and compares the exact error texts.
 */
#include "CczContainer.h"
#include "EncryptedPvrError.h"
#include "ImageLoader.h"
#include "PvrTexLibWrapper/DdsFile.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "PvrTexLibWrapper/PvrV3File.h"
#include "TestImages.h"
#include "TextureTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

// The quality is fixed at 2. The container tests build a GPvrTexture directly with the same value,
// so their bytes can be compared with what the loader wrote.
WriteOptions codeOptions(int code, const QString& key = {})
{
    WriteOptions options;
    options.pixelFormat = code;
    options.quality = 2;
    options.key = key;
    return options;
}

// Gradients in all four channels give block compressors something they can follow closely. Sizes
// must stay small: blue is 90 + x and alpha 255 - 3y, so beyond column 165 or row 85 the values
// would wrap. At 32 x 16 the lowest alpha is 210.
QImage smooth(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, 90 + x, 255 - y * 3));
    return image;
}

// Largest difference of one channel between two images of the same size.
int maxDifference(const QImage& a, const QImage& b)
{
    // Both images get the same byte order first, so byte i is the same channel in each. The loops
    // follow the first image's size, so the second must not be smaller.
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888), y = b.convertToFormat(QImage::Format_RGBA8888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i])));
    return worst;
}

TEST(DdsFiles, imageMagickReadsOursAndWeReadItsFiles)
{
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QImage image = smooth(32, 16);
    struct Case
    {
        // The last field is the lowest accepted PSNR against the source: practically equal for the
        // uncompressed codes, 30 dB for the block-compressed ones.
        int code;
        const char* magickCompression;
        double psnr;
    } cases[] = {{0, "none", 99}, {2, "none", 99}, {33, "dxt1", 30}, {34, "dxt5", 30}};
    for (const Case& c : cases) {
        const bool exact = c.code == 0 || c.code == 2, alpha = c.code == 0 || c.code == 34;
        const QString ours = dir.filePath(QStringLiteral("o%1.dds").arg(c.code));
        // For code 33 the alpha is dropped beforehand, so DXT1 is measured on colour and not on
        // partial alpha it cannot store.
        ASSERT_NO_THROW(imageLoader()->write(ours, "dds", c.code == 33 ? TestImages::argb(image).convertToFormat(QImage::Format_RGB32) : image, codeOptions(c.code)));
        const QImage theirRead = TestImages::magickPixels(ours);
        const QImage ourRead = imageLoader()->read(ours, {});
        ASSERT_FALSE(theirRead.isNull()) << c.code;
        // Two decoders read the same file here, so this measures decoding alone; the loss from
        // compression is measured against the source in the next check.
        EXPECT_LE(maxDifference(theirRead, ourRead), exact ? 0 : 3) << c.code;
        EXPECT_GE(psnr(image, ourRead, alpha), c.psnr) << c.code;
        // Two readers that agree could still agree on wrong pixels, so for this code ImageMagick's
        // reading is compared with the source as well.
        if (c.code == 2) {
            EXPECT_GE(psnr(image, theirRead), c.psnr);
        }

        // The opposite direction: ImageMagick writes the file from a lossless PNG and our loader
        // reads it. Zero mipmaps keeps it to the base level.
        const QString png = dir.filePath("in.png");
        image.save(png);
        const QString theirs = dir.filePath(QStringLiteral("t%1.dds").arg(c.code));
        ASSERT_EQ(TestImages::runProgram("convert", {png, "-define", QStringLiteral("dds:compression=%1").arg(c.magickCompression),
                                             "-define", "dds:mipmaps=0", theirs}), 0);
        ReadInfo info;
        const QImage read = imageLoader()->read(theirs, {}, &info);
        EXPECT_EQ(info.format, "dds");
        EXPECT_LE(maxDifference(TestImages::magickPixels(theirs), read), exact ? 0 : 3) << c.code;
    }
}

// Codes 4 and 5 keep alpha in the top bits of each 16-bit word (A4R4G4B4, A1R5G5B5), the layouts
// ImageMagick and D3D read. Files in the layout we wrote before, alpha in the lowest bits, are
// still read through their masks. The source pixels lie on the codes' levels.
TEST(DdsFiles, sixteenBitCodesWithAlphaAreWrittenWithAlphaOnTop)
{
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    struct Case
    {
        int code, colourBits, alphaBits;
        quint32 masks[4], formerMasks[4];  // r, g, b, a
        int magickTolerance;  // ImageMagick widens 5-bit values with its own rounding
    } cases[] = {
        {4, 4, 4, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF000, 0x0F00, 0x00F0, 0x000F}, 0},
        {5, 5, 1, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0xF800, 0x07C0, 0x003E, 0x0001}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Picks a value the format can store exactly and widens it to 8 bits with rounding. For
        // value 3, 4 bits give (3 * 255 + 7) / 15 = 51 and 5 bits give (3 * 255 + 15) / 31 = 25.
        // With one bit the result is 0 or 255.
        const auto level = [](int value, int bits) {
            const int max = (1 << bits) - 1;
            return (value % (max + 1) * 255 + max / 2) / max;
        };
        QImage image(16, 8, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(level(x * 2 + 1, c.colourBits), level(y * 3, c.colourBits),
                                           level(x + y * 5, c.colourBits), level(x * 3 + y, c.alphaBits)));
        const QString path = dir.filePath(QStringLiteral("c%1.dds").arg(c.code));
        ASSERT_EQ(errorOf([&] { imageLoader()->write(path, "dds", image, codeOptions(c.code)); }), "no error");
        QByteArray bytes = readBytes(path);
        // The four channel masks lie one after another from byte 92 of a DDS file, as
        // little-endian 32-bit values in the order r, g, b, a.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 92 + 4 * i), c.masks[i]) << "mask " << i;
        const QImage theirRead = TestImages::magickPixels(path);
        ASSERT_FALSE(theirRead.isNull());
        EXPECT_LE(maxDifference(theirRead, image), c.magickTolerance);
        // No tolerance here: the source holds only values the code can store, so our own round
        // trip must be exact.
        EXPECT_EQ(maxDifference(imageLoader()->read(path, {}), image), 0);

        // Turns the file just written into one of the former layout: the masks are replaced here,
        // and the loop below moves the bits of each pixel to match.
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<quint32>(c.formerMasks[i], bytes.data() + 92 + 4 * i);
        // Pixels start at 128, after the 4-byte signature and the 124-byte header. Each word is
        // rotated left by the alpha width, so with 4 alpha bits 0xF123 becomes 0x123F. Changing
        // the masks without this would describe the wrong bits.
        for (qsizetype at = 128; at + 1 < bytes.size(); at += 2) {
            const quint16 word = qFromLittleEndian<quint16>(bytes.constData() + at);
            qToLittleEndian(quint16((word << c.alphaBits) | (word >> (16 - c.alphaBits))), bytes.data() + at);
        }
        const QString former = dir.filePath(QStringLiteral("former%1.dds").arg(c.code));
        writeBytes(former, bytes);
        EXPECT_EQ(maxDifference(imageLoader()->read(former, {}), image), 0);
    }
}

// ImageMagick writes each further level resized from the source with its triangle filter and
// compressed as it would compress that image alone. We read every level (DX9 header, and the
// same file with a DX10 header) and write all of them back as ImageMagick wrote them, in DDS
// and through PVR.
TEST(DdsFiles, mipLevelsRoundTripWithImageMagick)
{
    if (QStandardPaths::findExecutable("convert").isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString png = dir.filePath("in.png");
    // Three further levels make four in all: 32 x 16, 16 x 8, 8 x 4 and 4 x 2. The smallest still
    // has two rows, so the shifts in the loop below never reach zero.
    smooth(32, 16).save(png);
    for (const QString compression : {"none", "dxt1", "dxt5"}) {
        const QString theirs = dir.filePath("t-" + compression + ".dds");
        ASSERT_EQ(TestImages::runProgram("convert", {png, "-define", "dds:compression=" + compression, "-define",
                                                     "dds:mipmaps=3", theirs}), 0);
        const PvrTextureData parsed = DdsFile::parse(readBytes(theirs));
        const GPvrTexture texture(parsed, parsed.data, theirs);
        const PvrTextureData& t = texture.data();
        ASSERT_EQ(t.mipLevels, 4) << compression.toStdString();
        // The levels must fill the data exactly; leftover or lacking bytes would mean that the
        // level sizes were computed wrongly.
        ASSERT_EQ(t.data.size(), t.totalSize());
        const bool exact = compression == "none";
        for (int level = 0; level < t.mipLevels; ++level) {
            const int width = 32 >> level, height = 16 >> level;
            const QImage ours = PvrPixelFormat::decode(t.pixelFormat, t.level(level), width, height, false);
            const QString resized = dir.filePath(QStringLiteral("r%1.dds").arg(level));
            // The exclamation mark makes ImageMagick use exactly this size instead of fitting the
            // image into it.
            ASSERT_EQ(TestImages::runProgram("convert", {png, "-filter", "Triangle", "-resize",
                                                         QStringLiteral("%1x%2!").arg(width).arg(height), "-define",
                                                         "dds:compression=" + compression, "-define", "dds:mipmaps=0",
                                                         resized}), 0);
            // The base level is compared with the mip file itself. The smaller ones need a
            // separate file each, because this helper yields a single image.
            const QImage reference = TestImages::magickPixels(level == 0 ? theirs : resized);
            // The resized levels differ from ImageMagick's own by rounding, a step of 565 colour
            // endpoints once compressed.
            EXPECT_LE(maxDifference(reference, ours), exact ? 1 : (level == 0 ? 3 : 8)) << compression.toStdString() << level;
        }

        const QString ours = dir.filePath("o-" + compression + ".dds");
        ASSERT_TRUE(texture.saveToFile(ours));
        const QByteArray theirBytes = readBytes(theirs), ourBytes = readBytes(ours);
        // Only the data after the 128-byte header is compared, since two writers may fill header
        // fields differently. The mip count at byte 28 is checked on its own below.
        EXPECT_EQ(ourBytes.mid(128), theirBytes.mid(128)) << compression.toStdString();
        EXPECT_EQ(qFromLittleEndian<quint32>(ourBytes.constData() + 28), 4u);
        EXPECT_EQ(maxDifference(TestImages::magickPixels(ours), TestImages::magickPixels(theirs)), 0);
        const QString pvr = dir.filePath("o-" + compression + ".pvr");
        // The same call now gets a .pvr name, and the result must parse as PVR v3 with the same
        // level data.
        ASSERT_TRUE(texture.saveToFile(pvr));
        EXPECT_EQ(PvrV3File::parse(readBytes(pvr)).mipLevels, 4);
        EXPECT_EQ(PvrV3File::parse(readBytes(pvr)).data, t.data);

        if (compression == "dxt5") {
            // The DX10 header adds 20 bytes between the normal header and the pixels, which
            // therefore move from byte 128 to 148. The marker at byte 84 tells a reader that the
            // extra header is there.
            QByteArray dx10 = theirBytes.left(128) + QByteArray(20, '\0') + theirBytes.mid(128);
            dx10.replace(84, 4, "DX10");
            for (const auto& [offset, value] : std::initializer_list<std::pair<int, int>>{{128, 77}, {132, 3}, {140, 1}})  // BC3, 2D, one
                qToLittleEndian<quint32>(quint32(value), dx10.data() + offset);
            const QString path = dir.filePath("dx10.dds");
            writeBytes(path, dx10);
            const PvrTextureData fromDx10 = DdsFile::parse(readBytes(path));
            EXPECT_EQ(fromDx10.mipLevels, 4);
            EXPECT_EQ(fromDx10.data, t.data);
        }
    }
}

// A DDS file with a DX10 header: one level of the given DXGI format.
QByteArray dx10Dds(int width, int height, quint32 dxgi, const QByteArray& level)
{
    // 4 bytes of signature, 124 of header and 20 of DX10 header, all zero until the list below
    // fills in the needed fields. Height comes before width in a DDS header.
    QByteArray bytes = QByteArray("DDS ") + QByteArray(124 + 20, '\0');
    for (const auto& [offset, value] : std::initializer_list<std::pair<int, quint32>>{
             {4, 124}, {8, 0x1007}, {12, quint32(height)}, {16, quint32(width)}, {76, 32}, {80, 0x4},
             {128, dxgi}, {132, 3}, {140, 1}})
        qToLittleEndian<quint32>(value, bytes.data() + offset);
    bytes.replace(84, 4, "DX10");
    return bytes + level;
}

// Random blocks of every BC7 mode (the mode is the lowest set bit of the first byte), decoded by
// Pillow's BC7 decoder as the oracle.
TEST(DdsFiles, bc7BlocksOfEveryModeDecodeAsPillowDecodesThem)
{
    // The system interpreter is preferred to whichever python3 comes first on the path. The import
    // below then decides whether the test can run at all.
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (TestImages::runProgram(python, {"-c", "import PIL.DdsImagePlugin"}) != 0)
        GTEST_SKIP() << "Pillow is not installed";
    QTemporaryDir dir;
    const int width = 126, height = 130;  // partial blocks at the right and bottom edges
    // Rounding up gives 32 x 33 = 1056 blocks of 16 bytes, which is 132 blocks for each of the
    // eight modes.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    QByteArray level(blocks * 16, Qt::Uninitialized);
    // A fixed seed gives the same blocks on every run, so a failure can be repeated. The bytes are
    // taken from the upper bits because the low bits of such a generator repeat after few steps.
    quint32 state = 12345;
    for (char& byte : level) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 23);
    }
    for (int block = 0; block < blocks; ++block) {
        const int mode = block % 8;
        char& first = level[block * 16];
        // Clears bits 0 up to the mode and then sets the mode's bit, leaving the higher bits
        // random. For mode 2 the mask removes the lowest three bits and 4 is added, so the byte
        // ends in 100; for mode 7 it becomes 0x80.
        first = char((uchar(first) & ~((2u << mode) - 1)) | (1u << mode));
    }
    // The same blocks are stored under both format numbers, so each number has to be accepted and
    // decoded.
    for (quint32 dxgi : {98u, 99u}) {
        const QString path = dir.filePath(QStringLiteral("bc7-%1.dds").arg(dxgi));
        writeBytes(path, dx10Dds(width, height, dxgi, level));
        QByteArray theirs;
        ASSERT_EQ(TestImages::runProgram(python, {"-c", "import sys; from PIL import Image; "
                                                        "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())",
                                                  path}, &theirs), 0);
        ReadInfo info;
        const QImage ours = imageLoader()->read(path, {}, &info).convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(info.format, "dds");
        ASSERT_EQ(ours.size(), QSize(width, height));
        // Checked before the comparison below, which would otherwise read past the end of a short
        // output.
        ASSERT_EQ(theirs.size(), qsizetype(width) * height * 4);
        int differences = 0;
        // Counts differing rows, not pixels. Rows are compared one at a time because QImage may
        // pad its scan lines while Pillow's output has no gaps.
        for (int y = 0; y < height; ++y)
            differences += memcmp(ours.constScanLine(y), theirs.constData() + y * width * 4, size_t(width) * 4) != 0;
        EXPECT_EQ(differences, 0) << dxgi;
    }
    // A DXGI format we do not decode keeps the parser's reason.
    const QString bc6 = dir.filePath("bc6.dds");
    writeBytes(bc6, dx10Dds(4, 4, 95, QByteArray(16, '\0')));
    EXPECT_EQ(errorOf([&] { imageLoader()->read(bc6, {}); }), "Couldn't load texture: " + bc6 + " (unsupported DXGI format 95)");
}

TEST(PvrFiles, everyCodeRoundTripsThroughPvrV3)
{
    QTemporaryDir dir;
    // Neither side is a multiple of 4, so the block formats must pad the edge blocks and the
    // reader must crop back to 21 x 11.
    const QImage image = smooth(21, 11);
    struct Case
    {
        int code;
        int tolerance;  // largest channel difference after the round trip
    } cases[] = {{0, 0}, {1, 0}, {3, 5}, {4, 9}, {8, 40}, {9, 40}, {10, 40}, {11, 40}, {15, 60}, {33, 40}, {34, 40}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("c%1.pvr").arg(c.code));
        ASSERT_NO_THROW(imageLoader()->write(path, "pvr", image, codeOptions(c.code))) << c.code;
        const PvrTextureData texture = PvrV3File::parse(readBytes(path));
        // Checks the stored format as well, since an image saved in some other, better format
        // would pass the pixel comparison.
        EXPECT_EQ(texture.pixelFormat, PvrPixelFormat::fromTextureCode(c.code));
        // Formats without alpha (and DXT1, whose alpha is 1 bit) are compared by colour only.
        const bool colourOnly = c.code == 3 || c.code == 8 || c.code == 9 || c.code == 33;
        const QImage back = imageLoader()->read(path, {});
        ASSERT_EQ(back.size(), image.size());
        // Converting both sides to RGB32 makes their alpha equal, so it cannot count as a
        // difference.
        const QImage compared = colourOnly ? back.convertToFormat(QImage::Format_RGB32) : back;
        const QImage reference = colourOnly ? image.convertToFormat(QImage::Format_RGB32) : image;
        EXPECT_LE(maxDifference(reference, compared), c.tolerance) << c.code;
    }
    // Luminance-alpha and alpha-only packings keep what they can hold.
    QImage grey(4, 4, QImage::Format_ARGB32);
    // Red, green and blue are equal, so one luminance value holds the colour without loss. The
    // alpha-only code has no room for it, and black comes back with alpha 77.
    grey.fill(qRgba(100, 100, 100, 77));
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("la.pvr"), "pvr", grey, codeOptions(7)));
    EXPECT_EQ(imageLoader()->read(dir.filePath("la.pvr"), {}).pixel(1, 1), qRgba(100, 100, 100, 77));
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("a.pvr"), "pvr", grey, codeOptions(6)));
    EXPECT_EQ(imageLoader()->read(dir.filePath("a.pvr"), {}).pixel(1, 1), qRgba(0, 0, 0, 77));
}

TEST(PvrFiles, flippedImagesCarryTheOrientationBlockAndStoreTheBottomRowFirst)
{
    QTemporaryDir dir;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // One red pixel at the bottom left marks the row order: it comes first in the data if the
    // bottom row is stored first.
    image.setPixel(0, 1, qRgba(255, 0, 0, 255));
    WriteOptions options = codeOptions(0);
    options.flipY = true;
    const QString path = dir.filePath("f.pvr");
    ASSERT_NO_THROW(imageLoader()->write(path, "pvr", image, options));
    const QByteArray bytes = readBytes(path);
    // The block follows the 52-byte header: four bytes of identifier, the key 3, the length 3, and
    // then three bytes for the axes, of which the middle one, y, is set.
    EXPECT_EQ(bytes.mid(52, 15).toHex(' '), "50 56 52 03 03 00 00 00 03 00 00 00 00 01 00");
    // 52 + 15 = 67 is where the pixels begin, and the first one is the red pixel from the bottom
    // row.
    EXPECT_EQ(bytes.mid(67, 4).toHex(), "ff0000ff");
    options.flipY = false;
    ASSERT_NO_THROW(imageLoader()->write(path, "pvr", image, options));
    // Bytes 48 to 51 hold the length of the metadata. It must be zero for an unflipped image, with
    // no orientation block at all.
    EXPECT_EQ(readBytes(path).mid(48, 4).toHex(), "00000000");
}

TEST(PvrContainers, cczAndGzipContainersAreWhatOutsideToolsExpect)
{
    QTemporaryDir dir;
    const QImage image = smooth(8, 8);
    const QString ccz = dir.filePath("a.pvr.ccz");
    ASSERT_NO_THROW(imageLoader()->write(ccz, "pvr.ccz", image, codeOptions(0)));
    const QByteArray bytes = readBytes(ccz);
    // The signature CCZ!, compression type 0, version 2 and four reserved bytes. Unlike the PVR
    // header, these numbers are big-endian, as is the uncompressed length at byte 12.
    EXPECT_EQ(bytes.left(12).toHex(' '), "43 43 5a 21 00 00 00 02 00 00 00 00");
    GPvrTexture texture(image, false, false, 2);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 12), quint32(texture.pvrData().size()));
    if (!QStandardPaths::findExecutable("python3").isEmpty()) {
        QByteArray inflated;
        // The zlib stream starts after the 16-byte header, so Python's zlib can unpack it without
        // knowing the container.
        ASSERT_EQ(TestImages::runProgram("python3", {"-c", "import sys,zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],'rb').read()[16:]))", ccz}, &inflated), 0);
        EXPECT_EQ(inflated, texture.pvrData());
    }
    ReadInfo info;
    EXPECT_EQ(imageLoader()->read(ccz, {}, &info), image);
    EXPECT_EQ(info.format, "pvr.ccz");
    // An upper-case name must be recognised too, and the reported format is still in lower case.
    const QString upper = dir.filePath("B.PVR.CCZ");
    QFile::copy(ccz, upper);
    EXPECT_EQ(imageLoader()->read(upper, {}, &info), image);
    EXPECT_EQ(info.format, "pvr.ccz");

    const QString gz = dir.filePath("a.pvr.gz");
    ASSERT_NO_THROW(imageLoader()->write(gz, "pvr.gz", image, codeOptions(0)));
    if (!QStandardPaths::findExecutable("gzip").isEmpty()) {
        EXPECT_EQ(TestImages::runProgram("gzip", {"-t", gz}), 0);
    }
    EXPECT_EQ(imageLoader()->read(gz, {}, &info), image);
    EXPECT_EQ(info.format, "pvr.gz");
}

TEST(PvrContainers, versionsKeysAndBombsOfCczFiles)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("v.pvr.ccz");
    // 52 header bytes and 4 x 4 x 4 pixel bytes make 116, the number that appears in one of the
    // expected messages below.
    const QByteArray content = GPvrTexture(smooth(4, 4), false, false, 2).pvrData();
    const QByteArray plain = CczContainer::pack(content, {});
    const QString key = "00112233445566778899aabbccddeeff";
    const QByteArray keyed = CczContainer::pack(content, key);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    EXPECT_TRUE(keyed.startsWith(QByteArray("CCZp\0\0\0\0", 8)));
    // The start of the unencrypted zlib stream must not appear anywhere in the encrypted file.
    EXPECT_EQ(keyed.indexOf(plain.mid(16, 8)), -1);
    const auto withVersion = [&](int version) {
        QByteArray b = plain;
        // The version is a big-endian 16-bit number in bytes 6 and 7, so changing byte 7 is enough
        // for small values.
        b[7] = char(version);
        return b;
    };
    QByteArray bomb = plain;
    // Declares almost 4 GiB for a tiny stream. The reader has to refuse this with an ordinary
    // error.
    qToBigEndian<quint32>(0xFFFFFFFFu, bomb.data() + 12);
    QByteArray ratio = plain;
    // Deflate expands by at most about 1032 to 1, so this length is one byte more than that bound
    // allows for the compressed bytes present.
    qToBigEndian<quint32>(quint32(1032 * (plain.size() - 16) + 1), ratio.data() + 12);
    // Declares the true content but inflates to 64 MiB more: refused once the buffer is full.
    QByteArray smallDeclared = plain.left(12) + qCompress(content + QByteArray(64 << 20, '\0'));
    // qCompress puts its own 4-byte big-endian length before the stream, exactly where the CCZ
    // header has its length. That value is replaced here by the size of the real content alone.
    qToBigEndian<quint32>(quint32(content.size()), smallDeclared.data() + 12);
    // Removes the checksum at the end of the zlib stream: all the content is there, but the stream
    // never finishes.
    QByteArray shortStream = plain.left(plain.size() - 4);
    struct Case
    {
        QByteArray bytes;
        QString key;
        QString error;
        // Tells whether EncryptedPvrError is expected. It is set for a lacking, wrong or malformed
        // key and for a cut-off encrypted file, but not for faults in unencrypted ones.
        bool encrypted;
    } cases[] = {
        {withVersion(0), {}, "no error", false},
        {withVersion(1), {}, "no error", false},
        {withVersion(3), {}, p + ": Unknown file version 3", false},
        {bomb, {}, p + ": Failed to decompress data", false},
        {ratio, {}, p + ": Failed to decompress data", false},
        {smallDeclared, {}, p + ": the content inflates to more than the 116 bytes its header declares", false},
        {shortStream, {}, p + ": the file is truncated: the compressed data ends before its stream does", false},
        {plain.left(11), {}, "Failed to load image: " + p + " (Illegal file header)", false},
        {keyed, key, "no error", false},
        {keyed, {}, p + ": Image is encrypted, key required", true},
        {keyed, "ffeeddccbbaa99887766554433221100", p + ": Invalid encryption key", true},
        {keyed, "not a key", p + ": Invalid encryption key", true},
        {keyed.left(30), key, p + ": Invalid encryption key", true},
    };
    for (const Case& c : cases) {
        writeBytes(p, c.bytes);
        bool encrypted = false;
        QString error = "no error";
        try {
            imageLoader()->read(p, c.key);
        } catch (const EncryptedPvrError& e) {
            // The exception type is recorded apart from the text, because a caller can use it to
            // decide whether to ask for a key.
            encrypted = true;
            error = e.toString();
        } catch (const Error& e) {
            error = e.toString();
        }
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        EXPECT_EQ(encrypted, c.encrypted) << error.toStdString();
    }
}

// 8x8 PVRTC1 4 bpp textures of four equal blocks, made by hand from the published format
// description: flat colours leave the bilinear upscaling nothing to blend.
TEST(PvrFiles, decodesHandMadePvrtc1Blocks)
{
    QTemporaryDir dir;
    struct Case
    {
        // Each pixel takes two modulation bits. With 01 white contributes 3/8, and 255 * 3 / 8
        // gives 95. The lowest bit of the colour word selects punch-through, where 10 means half
        // way, 127, with alpha 0. In the last row the 3-bit alpha 7 widens to 14 of 15, which is
        // 238.
        quint32 modulation, colours;
        QRgb expected;
    } cases[] = {
        {0xFFFFFFFFu, 0xFFFF8000u, qRgba(255, 255, 255, 255)},  // opaque black A, white B, all B
        {0x00000000u, 0xFFFF8000u, qRgba(0, 0, 0, 255)},        // all A
        {0x55555555u, 0xFFFF8000u, qRgba(95, 95, 95, 255)},     // 3/8 of the way to B
        {0xAAAAAAAAu, 0xFFFF8001u, qRgba(127, 127, 127, 0)},    // punch-through: half way, transparent
        {0xFFFFFFFFu, 0x7F008000u, qRgba(255, 0, 0, 238)},      // translucent B: alpha 7 of 3 bits, red 15 of 4
    };
    for (const Case& c : cases) {
        PvrTextureData texture;
        texture.pixelFormat = PvrPixelFormat::Pvrtc1_4bppRgba;
        texture.width = texture.height = 8;
        // 8 x 8 pixels at 4 bits are 32 bytes, so four blocks of 8. Each block stores the
        // modulation word before the colour word, both little-endian.
        for (int block = 0; block < 4; ++block) {
            char words[8];
            qToLittleEndian(c.modulation, words);
            qToLittleEndian(c.colours, words + 4);
            texture.data.append(words, 8);
        }
        const QString path = dir.filePath("t.pvr");
        writeBytes(path, PvrV3File::serialize(texture));
        const QImage image = imageLoader()->read(path, {});
        ASSERT_EQ(image.size(), QSize(8, 8));
        // The three points lie in three different blocks, so a wrong block order or a fault at the
        // edges is likely to show.
        for (const QPoint& at : {QPoint(0, 0), QPoint(3, 5), QPoint(7, 7)})
            EXPECT_EQ(QColor::fromRgba(image.pixel(at)), QColor::fromRgba(c.expected)) << std::hex << c.colours;
    }
}

TEST(PvrFiles, faultsGiveClearErrorsAndWriteNothing)
{
    QTemporaryDir dir;
    const QImage image = smooth(8, 8);
    // Two different refusals: the first code is not known at all, while the second is rejected
    // later with a transcoding error.
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("u.pvr"), "pvr", image, codeOptions(35)); }),
              "Unknown texture format 35");
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("t.pvr"), "pvr", image, codeOptions(25)); }),
              "Failed to transcode PVR data");
    // One code from each family that DDS cannot hold; the message has to name the family and the
    // target path.
    for (const auto& [code, family] : std::initializer_list<std::pair<int, QString>>{
             {8, "ETC1"}, {10, "ETC2"}, {11, "ASTC"}, {27, "PVRTC1"}, {32, "PVRTC2"}})
        EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("e.dds"), "dds", image, codeOptions(code)); }),
                  dir.filePath("e.dds") + ": Failed to write file: DDS files cannot hold " + family + " textures");
    const QString readOnly = dir.filePath("ro");
    QDir().mkdir(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    // A user with full rights, such as root, can write here despite the permissions, so this part
    // runs only where the directory really is read-only.
    if (!QFileInfo(readOnly).isWritable()) {
        for (const char* format : {"pvr", "dds", "pvr.ccz", "pvr.gz", "ktx"}) {
            const QString target = readOnly + "/x." + format;
            EXPECT_NE(errorOf([&] { imageLoader()->write(target, format, image, codeOptions(0)); }), "no error");
            EXPECT_FALSE(QFile::exists(target));
        }
    }
    // None of the failed writes above may have left a file. The read-only directory itself is not
    // listed, because the filter asks for files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // Two valid files to damage below: the PVR has 52 + 8 x 8 x 4 = 308 bytes, and the DXT5 file
    // has 128 + 4 blocks of 16 = 192 bytes.
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("g.pvr"), "pvr", image, codeOptions(0)));
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("g.dds"), "dds", image, codeOptions(34)));
    const QByteArray pvr = readBytes(dir.filePath("g.pvr")), dds = readBytes(dir.filePath("g.dds"));
    QByteArray hugePvr = pvr;
    // PVR v3 keeps height at byte 24 and width at byte 28; DDS has them at bytes 12 and 16.
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugePvr.data() + 24);
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugePvr.data() + 28);
    QByteArray widestPvr = pvr, widestDds = dds;
    // At four bytes per pixel this size needs about 2^66 bytes, which no longer fits in 64 bits.
    // The expected message still shows the true number of megabytes, so the reader must not let
    // the product wrap.
    qToLittleEndian<quint32>(0xFFFFFFFFu, widestPvr.data() + 24);
    qToLittleEndian<quint32>(0xFFFFFFFFu, widestPvr.data() + 28);
    qToLittleEndian<quint32>(0xFFFFFFFFu, widestDds.data() + 12);
    qToLittleEndian<quint32>(0xFFFFFFFFu, widestDds.data() + 16);
    // Mip counts in the header: two levels with the data of one, and more levels than 8x8 has.
    QByteArray twoLevelsDds = dds, fiveLevelsDds = dds;
    // Sets the header flag that says the mip count is valid, so the counts written next are taken
    // into account.
    for (QByteArray* b : {&twoLevelsDds, &fiveLevelsDds})
        qToLittleEndian<quint32>(qFromLittleEndian<quint32>(b->constData() + 8) | 0x20000, b->data() + 8);
    // A second level of 4 x 4 pixels needs one more block: 192 + 16 = 208 bytes, the size in the
    // expected message.
    qToLittleEndian<quint32>(2, twoLevelsDds.data() + 28);
    // 8 x 8 halves to 4, 2 and 1, so four levels are the most it can have and five must be
    // refused.
    qToLittleEndian<quint32>(5, fiveLevelsDds.data() + 28);
    struct Case
    {
        // The name matters as well as the bytes, because its suffix leads to the reader: f.pvr.gz
        // holds plain PVR data and must fail as gzip. In the error text %1 stands for the full
        // path.
        QString name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"a.pvr", pvr.left(pvr.size() - 1), "%1: the file is truncated: the data ends after 307 bytes, the header declares 308"},
        {"b.pvr", pvr.left(40), "%1: the file is truncated: the data ends after 40 bytes, the header declares 52"},
        {"c.pvr", hugePvr, "%1: the header declares 2147483647 x 2147483647 pixels (17592186028032 MB), more than the 1024 MB "
                           "that can be decoded"},
        {"c2.pvr", widestPvr, "%1: the header declares 4294967295 x 4294967295 pixels (70368744144896 MB), more than the "
                              "1024 MB that can be decoded"},
        {"c3.dds", widestDds, "%1: the header declares 4294967295 x 4294967295 pixels (70368744144896 MB), more than the "
                              "1024 MB that can be decoded"},
        {"d.dds", dds.left(dds.size() - 1), "%1: the file is truncated: the data ends after 191 bytes, the header declares 192"},
        {"e.dds", dds.left(100), "%1: the file is truncated: the data ends after 100 bytes, the header declares 128"},
        {"e2.dds", twoLevelsDds, "%1: the file is truncated: the data ends after 192 bytes, the header declares 208"},
        {"e3.dds", fiveLevelsDds, "Couldn't load texture: %1 (invalid mip count)"},
        {"f.pvr.gz", pvr, "%1: the file is damaged: it is not a gzip stream"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(shownErrorOf([&] { imageLoader()->read(path, {}); }).toStdString(), c.error.arg(path).toStdString());
    }
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("none.dds"), {}); }), dir.filePath("none.dds") + ": File not found");
}

} // namespace
