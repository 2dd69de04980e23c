#include "BasisFileWriter.h"
#include "BasisuTool.h"
#include "ImageLoader.h"
#include "TestImages.h"
#include "TextureTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

QImage smooth(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 120, 255));
    return image;
}

TEST(BasisFiles, encoderArgumentsFollowTheParameterTable)
{
    struct Case
    {
        int code, quality, colorSpace;
        QString expected;
    } cases[] = {
        {25, 4, 2, "-q 255"},
        {0, 4, 2, "-q 255"},
        {25, 7, 2, "-q 128"},
        {25, -1, 2, "-q 128"},
        {25, 0, 1, "-q 1 -linear"},
        {26, 7, 2, "-uastc -uastc_level 2"},
        {26, 3, 0, "-uastc -uastc_level 3 -linear"},
    };
    for (const Case& c : cases) {
        const QStringList arguments = BasisFileWriter::arguments(codeOptions(c.code, c.quality, c.colorSpace));
        EXPECT_EQ(arguments.mid(0, 5).join(' '), "-file in.png -output_file out.basis -no_multithreading");
        EXPECT_EQ(arguments.mid(5).join(' '), c.expected) << c.code << " " << c.quality;
    }
}

TEST(BasisFiles, basisuAcceptsOurFilesAndWeReadItsFiles)
{
    const QString basisu = BasisuTool::executable();
    if (basisu.isEmpty())
        GTEST_SKIP() << "the basisu encoder is not installed";
    QTemporaryDir dir;
    const QImage image = smooth(24, 16);
    struct Case
    {
        const char* name;
        const char* format;
        int code;
        const char* kind;
    } cases[] = {{"e.basis", "basis", 25, "ETC1S"}, {"u.basis", "basis", 26, "UASTC"},
                 {"e.ktx2", "ktx2", 25, "ETC1S"}, {"u.ktx2", "ktx2", 26, "UASTC"}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_EQ(errorOf([&] { imageLoader()->write(path, c.format, image, codeOptions(c.code, 1)); }), "no error") << c.name;
        QByteArray info;
        EXPECT_EQ(TestImages::runProgram(basisu, {"-info", "-file", path}, &info), 0) << c.name;
        EXPECT_TRUE(info.contains(c.kind)) << c.name;
        QImage back;
        ASSERT_EQ(errorOf([&] { back = imageLoader()->read(path, {}); }), "no error") << c.name;
        EXPECT_GT(psnr(image, back), c.code == 25 ? 22 : 30) << c.name;
    }
    WriteOptions flipped = codeOptions(26, 1);
    flipped.flipY = true;
    QImage marked = smooth(8, 8);
    marked.setPixelColor(0, 0, Qt::white);
    ASSERT_NO_THROW(imageLoader()->write(dir.filePath("f.basis"), "basis", marked, flipped));
    EXPECT_GT(psnr(marked.mirrored(), imageLoader()->read(dir.filePath("f.basis"), {})), 30);

    const QString png = dir.filePath("t.png");
    image.save(png);
    ASSERT_EQ(TestImages::runProgram(basisu, {"-file", png, "-output_file", dir.filePath("t.basis")}), 0);
    ReadInfo readInfo;
    EXPECT_GT(psnr(image, imageLoader()->read(dir.filePath("t.basis"), {}, &readInfo)), 22);
    EXPECT_EQ(readInfo.format, "basis");
    ASSERT_EQ(TestImages::runProgram(basisu, {"-ktx2", "-uastc", "-file", png, "-output_file", dir.filePath("t.ktx2")}), 0);
    EXPECT_GT(psnr(image, imageLoader()->read(dir.filePath("t.ktx2"), {}, &readInfo)), 30);
    EXPECT_EQ(readInfo.format, "ktx2");

    writeBytes(dir.filePath("bad.basis"), QByteArray("sB not a basis file at all, just some bytes that go on and on and on...."));
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("bad.basis"), {}); }),
              dir.filePath("bad.basis") + ": Invalid .basis file header");
}

// The same content in a KTX2 and in a .basis file, both written by basisu, decodes to the same
// pixels: ETC1S colour and alpha, UASTC with and without zstd, with and without alpha.
TEST(BasisFiles, basisContentOfKtx2DecodesExactlyAsTheSameBasisFile)
{
    const QString basisu = BasisuTool::executable();
    if (basisu.isEmpty())
        GTEST_SKIP() << "the basisu encoder is not installed";
    QTemporaryDir dir;
    const QImage source = photo().isNull() ? smooth(37, 29) : photo().scaled(37, 29).convertToFormat(QImage::Format_RGBA8888);
    QImage translucent = source;
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.scanLine(y)[x * 4 + 3] = uchar((x * 37 + y * 11 + (x * y) % 23) % 256);
    const QImage opaque = source.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA8888);
    struct Case
    {
        const char* name;
        bool alpha;
        QStringList arguments;
    } cases[] = {
        {"etc1s-alpha", true, {"-q", "200"}},
        {"etc1s", false, {"-q", "128"}},
        {"uastc-alpha-zstd", true, {"-uastc"}},
        {"uastc", false, {"-uastc", "-ktx2_no_zstandard"}},
    };
    for (const Case& c : cases) {
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(c.name));
        ASSERT_TRUE((c.alpha ? translucent : opaque).save(png));
        QImage decoded[2];
        for (int ktx2 = 0; ktx2 < 2; ++ktx2) {
            const QString path = dir.filePath(QStringLiteral("%1.%2").arg(c.name, ktx2 ? "ktx2" : "basis"));
            ASSERT_EQ(TestImages::runProgram(basisu, QStringList{"-file", png, "-output_file", path} + c.arguments +
                                                         (ktx2 ? QStringList{"-ktx2"} : QStringList{})), 0) << c.name;
            ASSERT_EQ(errorOf([&] { decoded[ktx2] = imageLoader()->read(path, {}).convertToFormat(QImage::Format_RGBA8888); }),
                      "no error") << c.name;
        }
        ASSERT_EQ(decoded[1].size(), source.size()) << c.name;
        EXPECT_EQ(decoded[1], decoded[0]) << c.name;
        EXPECT_GT(psnr(c.alpha ? translucent : opaque, decoded[1], true), 20) << c.name;
    }
    // Global data that does not fit the file is refused before basisu runs.
    const QString broken = dir.filePath("broken.ktx2");
    QByteArray bytes = readBytes(dir.filePath("etc1s-alpha.ktx2"));
    qToLittleEndian<quint64>(qFromLittleEndian<quint64>(bytes.constData() + 72) + 4096, bytes.data() + 72);  // BasisLZ global data length
    writeBytes(broken, bytes);
    EXPECT_EQ(errorOf([&] { imageLoader()->read(broken, {}); }),
              "Couldn't load texture: " + broken + " (Failed to transcode KTX2 texture: truncated file)");
}

// Without the basisu program every Basis read and write says so and names where it looked.
TEST(BasisFiles, aMissingBasisuProgramIsNamedWithWhereItWasLookedFor)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("no-basisu");
    BasisuTool::setFolderForTests(folder);
    const auto restore = qScopeGuard([] { BasisuTool::setFolderForTests({}); });
    const QString missing = QRegularExpression::escape(": the basisu program is missing (looked for " + folder) +
                            "/x64(_sse)?/basisu\\)$";
    // A .basis header and the description of one 8x8 slice, which holds nothing.
    QByteArray header(77 + 23, '\0');
    header.replace(0, 2, "sB");
    qToLittleEndian<quint16>(77, header.data() + 4);
    qToLittleEndian<quint32>(23, header.data() + 8);
    header[14] = 1;
    qToLittleEndian<quint32>(77, header.data() + 65);
    qToLittleEndian<quint16>(8, header.data() + 77 + 5);
    qToLittleEndian<quint16>(8, header.data() + 77 + 7);
    const QString basis = dir.filePath("a.basis");
    writeBytes(basis, header);
    const QImage image = smooth(8, 8);
    const struct
    {
        QString error, expected;
    } cases[] = {
        {errorOf([&] { imageLoader()->read(basis, {}); }), QRegularExpression::escape(basis + ": Failed to start transcoding")},
        {errorOf([&] { imageLoader()->write(dir.filePath("w.basis"), "basis", image, codeOptions(25, 1)); }),
         QRegularExpression::escape(dir.filePath("w.basis") + ": Failed to initialize basis compressor")},
        {errorOf([&] { imageLoader()->write(dir.filePath("w.ktx2"), "ktx2", image, codeOptions(26, 1)); }),
         ".*" + QRegularExpression::escape("Failed to compress Basis Universal")},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(QRegularExpression("^" + c.expected + missing).match(c.error).hasMatch()) << c.error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("w.basis")));
    EXPECT_FALSE(QFile::exists(dir.filePath("w.ktx2")));
}

} // namespace
