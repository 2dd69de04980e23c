#include "AstcFileWriter.h"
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
    return TestImages::pattern(width, height, QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
}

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
    EXPECT_EQ(bytes.left(16).toHex(' '), "13 ab a1 5c 06 06 01 64 00 00 3c 00 00 01 00 00");
    EXPECT_EQ(bytes.size(), 16 + 17 * 10 * 16);
}

TEST(AstcFiles, astcencDecodesOurFilesAndWeDecodeItsFilesPixelIdentically)
{
    if (QStandardPaths::findExecutable("astcenc").isEmpty())
        GTEST_SKIP() << "astcenc is not installed";
    QTemporaryDir dir;
    const QImage image = opaque(37, 21);
    // Ours, in .astc and in KTX1, read back by astcenc.
    for (const auto& [name, format, code] : {std::tuple{"o.astc", "astc", 11}, std::tuple{"o6.astc", "astc", 15},
                                             std::tuple{"o.ktx", "ktx", 24}}) {
        const QString path = dir.filePath(name);
        ASSERT_NO_THROW(imageLoader()->write(path, format, image, codeOptions(code, 2, 1)));
        const QImage theirs = astcencDecode(path, path + ".png");
        ASSERT_FALSE(theirs.isNull()) << name;
        const QImage ours = imageLoader()->read(path, {}).convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(theirs, ours) << name;
        EXPECT_GT(psnr(image, ours), code == 24 ? 18 : 25) << name;
    }
    // Theirs, read by us.
    const QString png = dir.filePath("in.png");
    image.save(png);
    const QString theirFile = dir.filePath("t.astc");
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
    const QByteArray good = AstcFileWriter::encode(opaque(8, 8), codeOptions(11));
    QByteArray bigEndianMagic = good;
    bigEndianMagic.replace(0, 4, QByteArray::fromHex("5CA1AB13"));
    QByteArray transposed = good;
    transposed[4] = 4, transposed[5] = 5;
    QByteArray huge = good;
    huge[9] = char(0x10), huge[12] = char(0x10);
    struct Case
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {good.left(15), p + ": File too small to be a valid ASTC file"},
        {bigEndianMagic, p + ": Invalid ASTC magic number"},
        {transposed, "Unsupported ASTC block dimensions: 4x5"},
        {good.left(good.size() - 1), "Failed to set compressed image data: invalid level size 63 (64 expected)"},
        {huge, "Out of memory"},
    };
    for (const Case& c : cases) {
        writeBytes(p, c.bytes);
        EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }), c.error);
    }
    writeBytes(p, good);
    const QString avx2 = "The CPU of this computer does not support the AVX2 instruction set, which is required for "
                         "reading and writing ASTC textures.";
    qputenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU", "1");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }), avx2);
    EXPECT_EQ(errorOf([&] { AstcFileWriter::encode(opaque(8, 8), codeOptions(11)); }), avx2);
    qputenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU", "0");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor(p, true, false)->read(p, {}, nullptr); }), "no error");
    qunsetenv("ORV_ASTC_SIMULATE_UNSUPPORTED_CPU");
    EXPECT_EQ(errorOf([&] { AstcFileWriter::encode(opaque(8, 8), codeOptions(0)); }),
              "Unknown ASTC block dimension in toAstcBlockDimension");
}

TEST(KtxFiles, everyRoutedCodeRoundTrips)
{
    QTemporaryDir dir;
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
        const double quality = psnr(image, back, c.code != 8 && c.code != 9);
        EXPECT_GE(quality, c.psnr) << path.toStdString();
        if (QByteArray(c.suffix) == "zktx")
            continue;
        const KtxContainer k = KtxContainer::parse(readBytes(path));
        EXPECT_EQ(k.version == 1 ? k.glInternalFormat : k.vkFormat, c.format) << path.toStdString();
    }
}

TEST(KtxFiles, orientationWriterAndPremultipliedMarksAreWritten)
{
    QTemporaryDir dir;
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(Qt::white);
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
            EXPECT_EQ(k.text("KTXorientation"), ktx2 ? (flip ? "ru" : "rd") : (flip ? "S=r,T=u" : "S=r,T=d"));
            EXPECT_EQ(k.text("KTXwriter"), QCoreApplication::applicationName().toUtf8());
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
    k.supercompression = KtxContainer::ZstdScheme;
    const QByteArray zstdFile = k.serialize();
    writeBytes(path, zstdFile);
    EXPECT_EQ(imageLoader()->read(path, {}), image);

    const quint64 offset = qFromLittleEndian<quint64>(zstdFile.constData() + 80);
    const quint64 length = qFromLittleEndian<quint64>(zstdFile.constData() + 88);
    EXPECT_EQ(qFromLittleEndian<quint32>(zstdFile.constData() + 44), 2u);
    writeBytes(dir.filePath("level.zst"), zstdFile.mid(qsizetype(offset), qsizetype(length)));
    if (!QStandardPaths::findExecutable("zstd").isEmpty()) {
        ASSERT_EQ(TestImages::runProgram("zstd", {"-q", "-d", dir.filePath("level.zst"), "-o", dir.filePath("level.raw")}), 0);
        EXPECT_EQ(readBytes(dir.filePath("level.raw")), k.level0);
    }

    const QString script = TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/check.mjs");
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
        EXPECT_EQ(qFromBigEndian<quint32>(content.constData()), quint32(content.size() - 4));
        EXPECT_TRUE(content.mid(4).startsWith("\xABKTX 11"));
        // A wrong length is read all the same.
        content.replace(0, 4, QByteArray(4, char(0x7F)));
        writeBytes(dir.filePath("c.raw"), content);
        QFile::remove(dir.filePath("c.raw.gz"));
        ASSERT_EQ(TestImages::runProgram("gzip", {dir.filePath("c.raw")}), 0);
        QFile::rename(dir.filePath("c.raw.gz"), dir.filePath("c.zktx"));
        EXPECT_EQ(imageLoader()->read(dir.filePath("c.zktx"), {}), image);
    }
    EXPECT_EQ(imageLoader()->read(path, {}), image);
    writeBytes(dir.filePath("plain.zktx"), readBytes(dir.filePath("a.zktx")).left(20));
    writeBytes(dir.filePath("notgz.zktx"), QByteArray("not a gzip stream at all"));
    EXPECT_EQ(errorOf([&] { KtxReader::read(dir.filePath("plain.zktx"), {}, nullptr); }),
              dir.filePath("plain.zktx") + ": Failed to decompress gzip stream");
    EXPECT_EQ(errorOf([&] { KtxReader::read(dir.filePath("notgz.zktx"), {}, nullptr); }),
              dir.filePath("notgz.zktx") + ": Failed to decompress gzip stream");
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
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx", false, true)->write(p, image, "ktx", codeOptions(3)); }),
              p + ": Failed to write KTX file via PvrTexLib");
    EXPECT_EQ(errorOf([&] { KtxReader::read(dir.filePath("x.dds"), {}, nullptr); }), "KtxReader: Unknown file format: dds");

    const QString readOnly = dir.filePath("ro");
    QDir().mkdir(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(readOnly).isWritable()) {
        const QString target = readOnly + "/t.ktx";
        EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("a.ktx", false, true)->write(target, image, "ktx", codeOptions(0)); }),
                  target + ": Failed to write KTX file");
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("g.KTX2"), "ktx2", image, codeOptions(10)));
    ReadInfo info;
    EXPECT_FALSE(imageLoader()->read(dir.filePath("g.KTX2"), {}, &info).isNull());
    EXPECT_EQ(info.format, "ktx2");

    const QByteArray good = readBytes(dir.filePath("g.KTX2"));
    QByteArray hugeLevel = good;
    qToLittleEndian<quint64>(quint64(1) << 40, hugeLevel.data() + 88);
    QByteArray hugeSize = good;
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugeSize.data() + 20);
    QByteArray hugeZstd = hugeSize;
    qToLittleEndian<quint32>(0x7FFFFFFFu, hugeZstd.data() + 24);
    qToLittleEndian<quint32>(2, hugeZstd.data() + 44);
    QByteArray wrongSize = good;
    qToLittleEndian<quint32>(12, wrongSize.data() + 20);
    const QString bad = dir.filePath("bad.ktx2");
    struct Case
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {good.left(90), bad + ": Failed to decode texture."},
        {hugeLevel, bad + ": Failed to decode texture."},
        {hugeSize, bad + ": Out of memory."},
        {hugeZstd, bad + ": Out of memory."},
        {wrongSize, bad + ": Failed to decode texture."},
        {QByteArray(64, 0), bad + ": Failed to decode texture."},
    };
    for (const Case& c : cases) {
        writeBytes(bad, c.bytes);
        EXPECT_EQ(errorOf([&] { KtxReader::read(bad, {}, nullptr); }), c.error);
    }
}

TEST(KtxTextureWrapper, edgeCasesOfTheWrapper)
{
    KtxTextureWrapper texture;
    EXPECT_FALSE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }), "No KTX texture loaded");
    EXPECT_EQ(errorOf([&] { texture.fromMemory({}); }), "Failed to read KTX data: empty buffer");
    texture.fromCompressedData(QByteArray(4 * 2 * 3, char(9)), 4, 2, 23);
    EXPECT_TRUE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }),
              "KTX texture data is still compressed (imageSize=24, expected=32) — cannot decode this format, use "
              "PvrTexLib fallback");
    texture.fromImage(opaque(4, 4), false, false, 1, 2);
    EXPECT_EQ(errorOf([&] { texture.compressBasis(25, 0); }), "Basis Universal compression requires KTX2 format");
    EXPECT_EQ(errorOf([&] { texture.compressAstc(0, 0); }), "Unknown ASTC block dimension in toAstcBlockDimension");
    texture.compressEtc(9, 0);
    EXPECT_FALSE(texture.isDecodable());
    EXPECT_EQ(errorOf([&] { texture.ktxToImage(); }),
              "KTX1 compressed format (glInternalformat=0x9275) cannot be decoded by libktx — use PvrTexLib fallback");
}

} // namespace
