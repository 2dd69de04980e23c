/*
 * Writes textures as .astc, KTX1, KTX2 and gzip-wrapped .zktx, reads them back and compares the
 * pixels, then parses the written bytes to check header fields. codeOptions() carries the pixel
 * format code that selects packing or compression, and imageLoader() routes the call by suffix or
 * format name. Error tests take a good file, change bytes at known offsets and expect the complete
 * message. Where astcenc, gzip, zstd or node with ktx-parse are installed, they serve as a second
 * opinion; without them those checks are left out.
 */
#include "AstcFileWriter.h"
#include "GzipFile.h"
#include "ImageLoader.h"
#include "ImageLoaderPlugin.h"
#include "KtxContainer.h"
#include "KtxReader.h"
#include "KtxTextureWrapper.h"
#include "TestImages.h"
#include "TextureTestSupport.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

QImage opaque(int width, int height)
{
    // The detour through RGB32 drops the alpha of the pattern, so every pixel ends with alpha 255
    // and formats without alpha lose nothing.
    return TestImages::pattern(width, height, QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
}

// The default colour space 2 gives the sRGB formats: in the tables below, code 0 becomes 0x8C43
// for 2, 0x8058 for 1 and 0x8D7C for 0.
WriteOptions codeOptions(int code, int colorSpace = 2, int quality = 60)
{
    WriteOptions options;
    options.pixelFormat = code;
    options.colorSpace = colorSpace;
    options.quality = quality;
    return options;
}

// astcenc's own decode of a compressed file, sRGB; null when astcenc is missing or fails.
QImage astcencDecode(const QString& compressed, const QString& png)
{
    if (QStandardPaths::findExecutable("astcenc").isEmpty() || TestImages::runProgram("astcenc", {"-ds", compressed, png}) != 0)
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGBA8888);
}

TEST(AstcFiles, headerOfTheFormatDescription)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.astc");
    ASSERT_NO_THROW(imageLoader()->write(path, "astc", opaque(100, 60), codeOptions(15, 2, 0)));
    const QByteArray bytes = readBytes(path);
    // Four bytes of magic, the block size 6 x 6 x 1, then width, height and depth in three bytes
    // each, lowest first: 64 00 00 is 100 and 3c 00 00 is 60.
    EXPECT_EQ(bytes.left(16).toHex(' '), "13 ab a1 5c 06 06 01 64 00 00 3c 00 00 01 00 00");
    // 100 pixels need 17 blocks of 6, the last one partly filled, and 60 need 10. Each block takes
    // 16 bytes after the 16-byte header: 2736 in all.
    EXPECT_EQ(bytes.size(), 16 + 17 * 10 * 16);
}

TEST(AstcFiles, astcencDecodesOurFilesAndWeDecodeItsFilesPixelIdentically)
{
    if (QStandardPaths::findExecutable("astcenc").isEmpty())
        GTEST_SKIP() << "astcenc is not installed";
    QTemporaryDir dir;
    // Neither 37 nor 21 is a multiple of the block sides used here, so the blocks at the right and
    // bottom edges lie partly outside the image.
    const QImage image = opaque(37, 21);
    // Ours, in .astc and in KTX1, read back by astcenc.
    for (const auto& [name, format, code] : {std::tuple{"o.astc", "astc", 11}, std::tuple{"o6.astc", "astc", 15},
                                             std::tuple{"o.ktx", "ktx", 24}}) {
        const QString path = dir.filePath(name);
        ASSERT_NO_THROW(imageLoader()->write(path, format, image, codeOptions(code, 2, 1)));
        const QImage theirs = astcencDecode(path, path + ".png");
        ASSERT_FALSE(theirs.isNull()) << name;
        const QImage ours = imageLoader()->read(path, {}).convertToFormat(QImage::Format_RGBA8888);
        // Two decoders of the same file have to agree on every pixel; only the comparison with the
        // source image needs a tolerance.
        EXPECT_EQ(theirs, ours) << name;
        // Code 24 stands for 12 x 12 blocks: 16 bytes for 144 pixels, under one bit a pixel, hence
        // the lower bound.
        EXPECT_GT(psnr(image, ours), code == 24 ? 18 : 25) << name;
    }
    // Theirs, read by us.
    const QString png = dir.filePath("in.png");
    image.save(png);
    const QString theirFile = dir.filePath("t.astc");
    // Reading has to take the block size, here 8 x 5, from the file's header, since no options
    // name it.
    ASSERT_EQ(TestImages::runProgram("astcenc", {"-cs", png, theirFile, "8x5", "-fast"}), 0);
    ReadInfo info;
    const QImage ours = imageLoader()->read(theirFile, {}, &info).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(info.format, "astc");
    EXPECT_EQ(ours, astcencDecode(theirFile, dir.filePath("t.png")));
}

TEST(AstcFiles, brokenFilesAndUnsupportedProcessorsGiveClearErrors)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("x.astc");
    // 8 x 8 pixels are four 4 x 4 blocks: 64 bytes of data and 16 of header, the 64 and 80 in the
    // messages below.
    const QByteArray good = AstcFileWriter::encode(opaque(8, 8), codeOptions(11));
    QByteArray bigEndianMagic = good;
    bigEndianMagic.replace(0, 4, QByteArray::fromHex("5CA1AB13"));
    QByteArray transposed = good;
    // 4 x 5 is no ASTC block size, although 5 x 4 is one.
    transposed[4] = 4, transposed[5] = 5;
    QByteArray huge = good;
    // Bytes 9 and 12 are the highest of width and height: 0x100000 + 8 = 1048584. At four bytes a
    // pixel that is 4194369 MB, rounded up. The data is far too short as well, but the size limit
    // has to be reported first.
    huge[9] = char(0x10), huge[12] = char(0x10);
    struct Case
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {good.left(15), p + ": File too small to be a valid ASTC file"},
        {bigEndianMagic, p + ": Invalid ASTC magic number"},
        {transposed, p + ": Unsupported ASTC block dimensions: 4x5"},
        {good.left(good.size() - 1), p + ": the file is truncated: the data ends after 79 bytes, the header declares 80"},
        {good + '\0', p + ": Failed to set compressed image data: invalid level size 65 (64 expected)"},
        {huge, p + ": the header declares 1048584 x 1048584 pixels (4194369 MB), more than the 1024 MB that can be decoded"},
    };
    for (const Case& c : cases) {
        writeBytes(p, c.bytes);
        EXPECT_EQ(shownErrorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }).toStdString(),
                  c.error.toStdString());
    }
    writeBytes(p, good);
    const QString avx2 = "The CPU of this computer does not support the AVX2 instruction set, which is required for "
                         "reading and writing ASTC textures.";
    // The variable holds for the whole process, so it has to be unset at the end or later ASTC
    // tests would fail. The value "0" counts as not simulating.
    qputenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU", "1");
    EXPECT_EQ(shownErrorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }), p + ": " + avx2);
    // encode() works in memory and has no path to put in front of the message.
    EXPECT_EQ(errorOf([&] { AstcFileWriter::encode(opaque(8, 8), codeOptions(11)); }), avx2);
    qputenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU", "0");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }), "no error");
    qunsetenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU");
    // Code 0 is an uncompressed format and has no block size.
    EXPECT_EQ(errorOf([&] { AstcFileWriter::encode(opaque(8, 8), codeOptions(0)); }),
              "Unknown ASTC block dimension in toAstcBlockDimension");
}

TEST(AstcFiles, sidesBeyondTheHeaderFieldsAreRefusedBeforeWriting)
{
    QTemporaryDir dir;
    // 16777216 is one more than the three bytes of a header field can hold.
    const int tooLong = 1 << 24;
    for (const QSize& size : {QSize(tooLong, 4), QSize(4, tooLong)}) {
        // One bit a pixel keeps the wide image at 8 MB; with 32 bits it would take 256 MB.
        QImage image(size, QImage::Format_Mono);
        image.fill(1);
        const QString path = dir.filePath("wide.astc");
        EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor(path, false, true)->write(path, image, "astc", codeOptions(11, 2, 0)); }),
                  QStringLiteral("An image of %1 x %2 pixels does not fit an .astc file (at most 16777215 pixels each way)")
                      .arg(size.width())
                      .arg(size.height()));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(KtxFiles, everyRoutedCodeRoundTrips)
{
    QTemporaryDir dir;
    // 19 x 13 is no multiple of four, so block compression has to pad and the reader has to cut
    // back to the real size.
    const QImage image = TestImages::pattern(19, 13, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA8888);
    struct Case
    {
        const char* suffix;
        int code, colorSpace;
        quint32 format;  // GL internal format (ktx) or Vulkan format (ktx2)
        double psnr;     // 99: exact
    } cases[] = {
        {"ktx", 0, 2, 0x8C43, 99}, {"ktx", 0, 1, 0x8058, 99}, {"ktx", 0, 0, 0x8D7C, 99},
        {"ktx2", 0, 2, 43, 99},    {"ktx2", 0, 1, 37, 99},    {"ktx2", 0, 0, 41, 99},
        {"ktx", 8, 2, 0x8D64, 24}, {"ktx", 9, 1, 0x9274, 24}, {"ktx", 10, 2, 0x9279, 22},
        {"ktx2", 9, 2, 148, 24},   {"ktx2", 10, 1, 151, 22},  {"ktx", 11, 1, 0x93B0, 25},
        {"ktx", 15, 2, 0x93D4, 20}, {"ktx2", 18, 2, 172, 16}, {"ktx2", 24, 1, 183, 12},
        {"zktx", 10, 2, 0x9279, 22},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("t%1_%2.%3").arg(c.code).arg(c.colorSpace).arg(c.suffix));
        ASSERT_NO_THROW(imageLoader()->write(path, c.suffix, image, codeOptions(c.code, c.colorSpace))) << path.toStdString();
        ReadInfo info;
        const QImage back = imageLoader()->read(path, {}, &info);
        EXPECT_EQ(info.format, c.suffix);
        ASSERT_EQ(back.size(), image.size()) << path.toStdString();
        // Codes 8 and 9 store no alpha, so the comparison leaves it out for them.
        const double quality = psnr(image, back, c.code != 8 && c.code != 9);
        EXPECT_GE(quality, c.psnr) << path.toStdString();
        // A .zktx holds a gzip stream, which has to be unpacked before a container can be parsed.
        if (QByteArray(c.suffix) == "zktx")
            continue;
        const KtxContainer k = KtxContainer::parse(readBytes(path));
        EXPECT_EQ(k.version == 1 ? k.glInternalFormat : k.vkFormat, c.format) << path.toStdString();
    }
}

// The uncompressed packings and BC1/BC3 go through the PVR texture layer into every KTX
// container: KTX1 by OpenGL format and type (rows padded to 4 bytes), KTX2 by Vulkan format,
// alpha and luminance-alpha as R8 and R8G8 with a swizzle.
TEST(KtxFiles, packedAndBcCodesAreWrittenInEveryContainer)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(19, 13, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA8888);
    // Luminance by the Rec. 709 weights.
    QImage grey = image;
    for (int y = 0; y < grey.height(); ++y) {
        // scanLine() detaches grey from image, which keeps its colours. The sum is computed from
        // all three old values before any of them is overwritten; pure red gives 54.
        uchar* p = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x, p += 4)
            p[0] = p[1] = p[2] = uchar(qRound(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]));
    }
    const QImage opaqueImage = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
    QImage alphaOnly(image.size(), QImage::Format_RGBA8888);
    // The fourth byte of each RGBA8888 pixel is its alpha; the colour is black, as a format that
    // stores alpha alone reads back.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            alphaOnly.setPixel(x, y, qRgba(0, 0, 0, image.constScanLine(y)[x * 4 + 3]));
    struct Case
    {
        int code, colorSpace;
        // For block-compressed data, here codes 33 and 34, KTX1 requires format and type to be 0.
        quint32 glInternalFormat, glFormat, glType, vkFormat;
        // "000r" means that red, green and blue read as zero and alpha comes from the one stored
        // channel; "rrrg" repeats the first channel as grey and takes alpha from the second.
        const char* swizzle;
        // A reference, so grey, alphaOnly and the others have to outlive the table.
        const QImage& expected;
        double psnr;  // 99: exact; RGBA 5:5:5:1 keeps one bit of the pattern's random alpha
    } cases[] = {
        {1, 2, 0x8C43, 0x80E1, 0x1401, 50, "", image, 99},     {1, 1, 0x8058, 0x80E1, 0x1401, 44, "", image, 99},
        {2, 2, 0x8C41, 0x1907, 0x1401, 29, "", image, 99},     {2, 0, 0x8051, 0x1907, 0x1401, 23, "", image, 99},
        {3, 2, 0x8D62, 0x1907, 0x8363, 4, "", image, 38},      {4, 2, 0x8056, 0x1908, 0x8033, 2, "", image, 28},
        {5, 1, 0x8057, 0x1908, 0x8034, 6, "", image, 22},      {6, 2, 0x803C, 0x1906, 0x1401, 9, "000r", alphaOnly, 99},
        {7, 2, 0x8045, 0x190A, 0x1401, 16, "rrrg", grey, 45},  {33, 2, 0x8C4D, 0, 0, 134, "", opaqueImage, 25},
        {34, 1, 0x83F3, 0, 0, 137, "", image, 25},
    };
    const QString script = TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/check.mjs");
    const bool ktxParse = !QStandardPaths::findExecutable("node").isEmpty() &&
                          QFile::exists(TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/node_modules/ktx-parse"));
    for (const Case& c : cases) {
        // Codes 2, 3 and 33 lose the alpha. The rows of 2 and 3 still expect the image with its
        // alpha, so the comparison has to leave it out.
        const bool opaqueCode = c.code == 2 || c.code == 3 || c.code == 33;
        for (const char* suffix : {"ktx", "ktx2", "zktx"}) {
            const QString path = dir.filePath(QStringLiteral("c%1_%2.%3").arg(c.code).arg(c.colorSpace).arg(suffix));
            const QImage& input = c.code == 33 ? opaqueImage : image;
            ASSERT_EQ(errorOf([&] { imageLoader()->write(path, suffix, input, codeOptions(c.code, c.colorSpace)); }), "no error")
                << path.toStdString();
            const QImage back = imageLoader()->read(path, {}).convertToFormat(QImage::Format_RGBA8888);
            ASSERT_EQ(back.size(), image.size()) << path.toStdString();
            EXPECT_GE(psnr(c.expected, back, !opaqueCode), c.psnr) << path.toStdString();
            if (QByteArray(suffix) == "zktx")
                continue;
            const KtxContainer k = KtxContainer::parse(readBytes(path));
            if (k.version == 1) {
                EXPECT_EQ(k.glInternalFormat, c.glInternalFormat) << path.toStdString();
                EXPECT_EQ(k.glFormat, c.glFormat) << path.toStdString();
                EXPECT_EQ(k.glType, c.glType) << path.toStdString();
                continue;
            }
            EXPECT_EQ(k.vkFormat, c.vkFormat) << path.toStdString();
            EXPECT_EQ(k.text("KTXswizzle"), QByteArray(c.swizzle).isEmpty() ? QByteArray() : QByteArray(c.swizzle));
            if (ktxParse) {
                QByteArray report;
                EXPECT_EQ(TestImages::runProgram("node", {script, path}, &report), 0) << report.toStdString();
                // The script prints Vulkan format, size and orientation, for code 1 in sRGB "50
                // 19x13 rd".
                EXPECT_EQ(report.trimmed(), QByteArray::number(c.vkFormat) + " 19x13 rd") << path.toStdString();
            }
        }
    }
}

TEST(KtxFiles, orientationWriterAndPremultipliedMarksAreWritten)
{
    QTemporaryDir dir;
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    // One red pixel in the top left corner tells the two vertical orders apart.
    image.setPixelColor(0, 0, Qt::red);
    for (const char* suffix : {"ktx", "ktx2"}) {
        for (bool flip : {false, true}) {
            WriteOptions options = codeOptions(0);
            options.flipY = flip;
            options.premultipliedAlpha = flip;
            const QString path = dir.filePath(QStringLiteral("o%1.%2").arg(flip).arg(suffix));
            ASSERT_NO_THROW(imageLoader()->write(path, suffix, image, options));
            const KtxContainer k = KtxContainer::parse(readBytes(path));
            const bool ktx2 = QByteArray(suffix) == "ktx2";
            // KTX2 uses one letter for each axis, KTX1 a longer form; d means that rows run
            // downwards, u upwards.
            EXPECT_EQ(k.text("KTXorientation"), ktx2 ? (flip ? "ru" : "rd") : (flip ? "S=r,T=u" : "S=r,T=d"));
            EXPECT_EQ(k.text("KTXwriter"), QCoreApplication::applicationName().toUtf8());
            // KTX2 keeps the mark as a property of the container, KTX1 as an extra key.
            EXPECT_EQ(ktx2 ? k.premultiplied : k.keyValues.contains("KTXpremultipliedAlpha"), flip);
            // Readers do not flip back: a flipped file holds the image bottom-up.
            const QImage back = imageLoader()->read(path, {});
            EXPECT_EQ(back.pixelColor(0, flip ? 1 : 0), QColor(Qt::red)) << path.toStdString();
        }
    }
}

TEST(KtxFiles, ktx2PassesOutsideChecksAndZstdInflatesItsLevel)
{
    QTemporaryDir dir;
    const QImage image = opaque(16, 8);
    const QString path = dir.filePath("z.ktx2");
    ASSERT_NO_THROW(imageLoader()->write(path, "ktx2", image, codeOptions(0, 1)));
    KtxContainer k = KtxContainer::parse(readBytes(path));
    // Parsing gives the plain level; serialize() compresses it under the new scheme, and the
    // reader has to inflate it without being told.
    k.supercompression = KtxContainer::ZstdScheme;
    const QByteArray zstdFile = k.serialize();
    writeBytes(path, zstdFile);
    EXPECT_EQ(imageLoader()->read(path, {}), image);

    // The level index starts at byte 80 with the offset of the level, followed by its stored
    // length at 88. The scheme number is at 44, and 2 is Zstandard.
    const quint64 offset = qFromLittleEndian<quint64>(zstdFile.constData() + 80);
    const quint64 length = qFromLittleEndian<quint64>(zstdFile.constData() + 88);
    EXPECT_EQ(qFromLittleEndian<quint32>(zstdFile.constData() + 44), 2u);
    writeBytes(dir.filePath("level.zst"), zstdFile.mid(qsizetype(offset), qsizetype(length)));
    if (!QStandardPaths::findExecutable("zstd").isEmpty()) {
        ASSERT_EQ(TestImages::runProgram("zstd", {"-q", "-d", dir.filePath("level.zst"), "-o", dir.filePath("level.raw")}), 0);
        EXPECT_EQ(readBytes(dir.filePath("level.raw")), k.level0);
    }

    const QString script = TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/check.mjs");
    // The skip ends the test at this point; the checks above have already run.
    if (QStandardPaths::findExecutable("node").isEmpty() ||
        !QFile::exists(TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/node_modules/ktx-parse")))
        GTEST_SKIP() << "node or ktx-parse is not installed";
    for (int code : {0, 10, 15}) {
        const QString file = dir.filePath(QStringLiteral("c%1.ktx2").arg(code));
        ASSERT_NO_THROW(imageLoader()->write(file, "ktx2", image, codeOptions(code)));
        QByteArray report;
        EXPECT_EQ(TestImages::runProgram("node", {script, file}, &report), 0) << report.toStdString();
        const KtxContainer parsed = KtxContainer::parse(readBytes(file));
        EXPECT_EQ(report.trimmed(), QByteArray::number(parsed.vkFormat) + " 16x8 rd") << code;
    }
    QByteArray report;
    // path still holds the Zstandard file, so the script sees a supercompressed level as well.
    EXPECT_EQ(TestImages::runProgram("node", {script, path}, &report), 0) << report.toStdString();
}

TEST(KtxFiles, zktxIsGzipWithALengthPrefixThatIsNotTrusted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zktx");
    const QImage image = opaque(9, 7);
    ASSERT_NO_THROW(imageLoader()->write(path, "zktx", image, codeOptions(0)));
    if (!QStandardPaths::findExecutable("gzip").isEmpty()) {
        EXPECT_EQ(TestImages::runProgram("gzip", {"-t", path}), 0);
        QByteArray content;
        ASSERT_EQ(TestImages::runProgram("gzip", {"-dc", path}, &content), 0);
        // The first four bytes, highest first, give the size of the KTX file after them, without
        // themselves.
        EXPECT_EQ(qFromBigEndian<quint32>(content.constData()), quint32(content.size() - 4));
        EXPECT_TRUE(content.mid(4).startsWith("\xABKTX 11"));
        // A wrong length is read all the same.
        content.replace(0, 4, QByteArray(4, char(0x7F)));
        // The prefix now claims 0x7F7F7F7F bytes, about 2 GB, far more than follow.
        writeBytes(dir.filePath("c.raw"), content);
        QFile::remove(dir.filePath("c.raw.gz"));
        ASSERT_EQ(TestImages::runProgram("gzip", {dir.filePath("c.raw")}), 0);
        QFile::rename(dir.filePath("c.raw.gz"), dir.filePath("c.zktx"));
        EXPECT_EQ(imageLoader()->read(dir.filePath("c.zktx"), {}), image);
    }
    EXPECT_EQ(imageLoader()->read(path, {}), image);
    // A KTX2 file inside, whose parts are found by their offsets behind the length.
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("a.ktx2"), "ktx2", image, codeOptions(0)));
    const QByteArray ktx2 = readBytes(dir.filePath("a.ktx2"));
    char length[4];
    qToBigEndian(quint32(ktx2.size()), length);
    writeBytes(dir.filePath("ktx2.zktx"), GzipFile::compress(QByteArray(length, 4) + ktx2));
    EXPECT_EQ(imageLoader()->read(dir.filePath("ktx2.zktx"), {}), imageLoader()->read(dir.filePath("a.ktx2"), {}));
    writeBytes(dir.filePath("plain.zktx"), readBytes(dir.filePath("a.zktx")).left(20));
    writeBytes(dir.filePath("notgz.zktx"), QByteArray("not a gzip stream at all"));
    EXPECT_EQ(shownErrorOf([&] { KtxReader::read(dir.filePath("plain.zktx"), {}, nullptr); }),
              dir.filePath("plain.zktx") + ": the file is truncated: the compressed data ends before its stream does");
    EXPECT_EQ(shownErrorOf([&] { KtxReader::read(dir.filePath("notgz.zktx"), {}, nullptr); }),
              dir.filePath("notgz.zktx") + ": the file is damaged: it is not a gzip stream");
    EXPECT_EQ(errorOf([&] { KtxReader::read(dir.filePath("none.zktx"), {}, nullptr); }),
              dir.filePath("none.zktx") + ": Failed to load file (" + QString::fromLocal8Bit(strerror(ENOENT)) + ")");
}

TEST(KtxFiles, badRequestsAndBrokenFilesGiveClearErrorsAndWriteNothing)
{
    QTemporaryDir dir;
    const QImage image = opaque(8, 8);
    const QString p = dir.filePath("w.ktx");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx2", false, true)->write(dir.filePath("e.ktx2"), image, "ktx2", codeOptions(8)); }),
              "ETC1 compression is not supported in KTX2 format");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx", false, true)->write(p, image, "ktx", codeOptions(25)); }),
              "Basis Universal compression requires KTX2 format");
    EXPECT_EQ(errorOf([&] { KtxReader::read(dir.filePath("x.dds"), {}, nullptr); }), "KtxReader: Unknown file format: dds");

    const QString readOnly = dir.filePath("ro");
    QDir().mkdir(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root may write despite the permission bits; the writes would then succeed, so
    // these checks are skipped.
    if (!QFileInfo(readOnly).isWritable()) {
        const QString target = readOnly + "/t.ktx";
        EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx", false, true)->write(target, image, "ktx", codeOptions(0)); }),
                  target + ": Failed to write KTX file");
        // Code 3 is written through PvrTexLib, code 0 is not, so both ways of writing have to
        // report the failure with the path.
        EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx", false, true)->write(target, image, "ktx", codeOptions(3)); }),
                  target + ": Failed to write KTX file via PvrTexLib");
        EXPECT_FALSE(QFile::exists(target));
    }
    // Only files are listed, so the directory ro does not count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("g.KTX2"), "ktx2", image, codeOptions(10)));
    ReadInfo info;
    EXPECT_FALSE(imageLoader()->read(dir.filePath("g.KTX2"), {}, &info).isNull());
    EXPECT_EQ(info.format, "ktx2");

    const QByteArray good = readBytes(dir.filePath("g.KTX2"));
    QByteArray hugeLevel = good;
    // Offsets in the KTX2 file: width at 20, height at 24, supercompression at 44, stored length
    // of the level at 88.
    qToLittleEndian<quint64>(quint64(1) << 40, hugeLevel.data() + 88);
    QByteArray hugeSize = good;
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugeSize.data() + 20);
    QByteArray hugeZstd = hugeSize;
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugeZstd.data() + 24);
    // With a supercompressed level the stored length cannot be compared with the dimensions, so
    // the limit on decoded pixels has to stop this file.
    qToLittleEndian<quint32>(2, hugeZstd.data() + 44);
    QByteArray wrongSize = good;
    // 12 x 8 pixels are 3 x 2 blocks of 16 bytes, 96 in all, while the file holds the 64 of an 8 x
    // 8 image.
    qToLittleEndian<quint32>(12, wrongSize.data() + 20);
    const QString bad = dir.filePath("bad.ktx2");
    // The 104 in the first message is the 80 bytes before the level index plus one entry of 24.
    struct Case
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {good.left(90), bad + ": the file is truncated: the data ends after 90 bytes, the header declares 104"},
        {hugeLevel, "Couldn't load texture: " + bad + " (level size 1099511627776 does not match the dimensions (64 expected))"},
        {hugeSize, bad + ": the header declares 2147483647 x 8 pixels (65536 MB), more than the 1024 MB that can be decoded"},
        {hugeZstd, bad + ": the header declares 2147483647 x 2147483647 pixels (17592186028032 MB), more than the 1024 MB "
                         "that can be decoded"},
        {wrongSize, "Couldn't load texture: " + bad + " (level size 64 does not match the dimensions (96 expected))"},
        {QByteArray(64, 0), "Couldn't load texture: " + bad + " (not a KTX file)"},
    };
    for (const Case& c : cases) {
        writeBytes(bad, c.bytes);
        EXPECT_EQ(shownErrorOf([&] { KtxReader::read(bad, {}, nullptr); }).toStdString(), c.error.toStdString());
    }
}

// Punch-through blocks made from the ETC2 format description, texel i with index i % 4.
// Without the opaque bit index 2 is transparent black, and in differential mode index 0 has
// no modifier.
TEST(KtxFiles, etc2PunchThroughBlocksReadInKtxAndKtx2)
{
    QTemporaryDir dir;
    // Differential: base colour 16 of 5 bits (132), modifier table 0 (2, 8). T mode: red 31
    // overflowing by +3, colour 1 red, colour 2 green, distance 3.
    const quint64 differential = quint64(16) << 59 | quint64(16) << 51 | quint64(16) << 43;
    const quint64 tMode = quint64(0xFB000F00u) << 32;
    const quint64 opaqueBit = quint64(1) << 33;
    struct Case
    {
        quint64 bits;
        // Modifier table 0 gives 132 + 2, + 8, - 2 and - 8 for the indices 0 to 3. In T mode the
        // indices mean colour 1, colour 2 plus 3, colour 2 and colour 2 minus 3, each channel held
        // within 0 to 255.
        QRgb expected[4];
    } cases[] = {
        {differential, {qRgb(132, 132, 132), qRgb(140, 140, 140), qRgba(0, 0, 0, 0), qRgb(124, 124, 124)}},
        {differential | opaqueBit, {qRgb(134, 134, 134), qRgb(140, 140, 140), qRgb(130, 130, 130), qRgb(124, 124, 124)}},
        {tMode, {qRgb(255, 0, 0), qRgb(3, 255, 3), qRgba(0, 0, 0, 0), qRgb(0, 252, 0)}},
        {tMode | opaqueBit, {qRgb(255, 0, 0), qRgb(3, 255, 3), qRgb(0, 255, 0), qRgb(0, 252, 0)}},
    };
    for (const Case& c : cases) {
        quint64 v = c.bits;
        // The high bit of each index goes to bits 16 to 31, the low bit to bits 0 to 15: texel 6
        // has index 2, so bit 22 is set and bit 6 is not.
        for (int i = 0; i < 16; ++i)
            v |= quint64((i % 4) >> 1) << (16 + i) | quint64(i % 2) << i;
        QByteArray block(8, Qt::Uninitialized);
        // ETC2 blocks are stored with the highest byte first.
        qToBigEndian(v, block.data());

        KtxContainer ktx1;
        ktx1.version = 1;
        ktx1.width = ktx1.height = 4;
        ktx1.glInternalFormat = 0x9276;
        ktx1.glBaseInternalFormat = 0x1908;
        ktx1.level0 = block;
        writeBytes(dir.filePath("p.ktx"), ktx1.serialize());
        // A KTX2 file of ETC2 RGB blocks relabelled as punch-through (sRGB variant).
        ASSERT_NO_THROW(imageLoader()->write(dir.filePath("p.ktx2"), "ktx2", opaque(4, 4), codeOptions(9)));
        QByteArray ktx2 = readBytes(dir.filePath("p.ktx2"));
        // Byte 12 holds the Vulkan format; 150 replaces the 148 that code 9 writes. A 4 x 4 image
        // is one block of 8 bytes in both, so sizes and offsets stay valid.
        qToLittleEndian<quint32>(150, ktx2.data() + 12);
        ktx2.replace(qsizetype(qFromLittleEndian<quint64>(ktx2.constData() + 80)), 8, block);
        writeBytes(dir.filePath("p.ktx2"), ktx2);

        for (const char* name : {"p.ktx", "p.ktx2"}) {
            const QImage image = imageLoader()->read(dir.filePath(name), {}).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(4, 4)) << name;
            // Texels are numbered down the columns: texel 6 is at x 1, y 2.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(QColor::fromRgba(image.pixel(i / 4, i % 4)), QColor::fromRgba(c.expected[i % 4]))
                    << name << " block " << std::hex << c.bits << " texel " << std::dec << i;
        }
    }
}

TEST(KtxTextureWrapper, edgeCasesOfTheWrapper)
{
    // One object goes through the whole test, so each step starts from the state the previous one
    // left.
    KtxTextureWrapper texture;
    EXPECT_FALSE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }), "No KTX texture loaded");
    EXPECT_EQ(errorOf([&] { texture.fromMemory({}); }), "Failed to read KTX data: empty buffer");
    // 24 bytes are three a pixel. isDecodable() accepts that, but ktxToImage() needs four, 4 * 2 *
    // 4 = 32.
    texture.fromCompressedData(QByteArray(4 * 2 * 3, char(9)), 4, 2, 23);
    EXPECT_TRUE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }),
              "KTX texture data is still compressed (imageSize=24, expected=32) — cannot decode this format, use "
              "PvrTexLib fallback");
    texture.fromImage(opaque(4, 4), false, false, 1, 2);
    // fromImage() made a KTX1 texture here. The two refused calls leave it uncompressed, so
    // compressEtc() below can still work on it.
    EXPECT_EQ(errorOf([&] { texture.compressBasis(25, 0); }), "Basis Universal compression requires KTX2 format");
    EXPECT_EQ(errorOf([&] { texture.compressAstc(0, 0); }), "Unknown ASTC block dimension in toAstcBlockDimension");
    texture.compressEtc(9, 0);
    EXPECT_FALSE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }),
              "KTX1 compressed format (glInternalformat=0x9275) cannot be decoded by libktx — use PvrTexLib fallback");
}

} // namespace
