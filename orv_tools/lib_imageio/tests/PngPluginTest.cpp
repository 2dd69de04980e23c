/*
 * Writes PNG files through the image loader at optimisation levels 0 to 4 and checks what ends up
 * on disk. Most tests build an image, call writeLevel, and read the file back with Qt or
 * ImageMagick to compare pixels, palette, chunks or size. The failure tests first put a good file
 * in place, make the next write throw, and then require the old bytes and an otherwise empty
 * directory. The last test covers the in-memory encoder and the plugin's refusal to read.
 */
#include "AbortException.h"
#include "Error.h"
#include "FileSizeLimit.h"
#include "IAbortCheck.h"
#include "ImageLoader.h"
#include "PNGLoaderPlugin.h"
#include "PngEncoder.h"
#include "TestImages.h"
#include "TextureTestSupport.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using TextureTestSupport::readBytes;

namespace {

// Uses Qt's own reader, so a mistake in the library's writer is not hidden by a matching one in
// its loader. A file that cannot be read gives a null image.
QImage readBack(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

QImage colours(int count)
{
    QImage image(count, 2, QImage::Format_ARGB32);
    for (int x = 0; x < count; ++x) {
        // Red and green together hold the column number, so each column has its own colour: column
        // 0 has red 0, green 0 and column 256 has red 0, green 1. Every third column is
        // transparent but keeps its colour, which an exact palette must preserve too.
        image.setPixel(x, 0, qRgba(x & 255, x >> 8, 7, x % 3 == 0 ? 0 : 255));
        // The second row repeats the first, so the image has exactly count colours.
        image.setPixel(x, 1, qRgba(x & 255, x >> 8, 7, x % 3 == 0 ? 0 : 255));
    }
    return image;
}

void writeLevel(const QString& path, const QImage& image, int level)
{
    WriteOptions options;
    options.pngOptimizationLevel = level;
    imageLoader()->write(path, "png", image, options);
}

TEST(PngPlugin, levelOneStoresFewColoursAsAnExactPalette)
{
    QTemporaryDir dir;
    struct Case
    {
        // 256 colours just fill an 8-bit palette and 300 do not fit; the last row shows that level
        // 0 leaves even a fitting image unreduced.
        QImage image;
        int level;
        QImage::Format readFormat;
    } cases[] = {
        {colours(256), 1, QImage::Format_Indexed8},
        {colours(300), 1, QImage::Format_ARGB32},
        {colours(256), 0, QImage::Format_ARGB32},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("p.png");
        writeLevel(path, c.image, c.level);
        const QImage back = readBack(path);
        EXPECT_EQ(back.format(), c.readFormat);
        EXPECT_EQ(TestImages::argb(back), c.image);
        EXPECT_EQ(TestImages::runProgram("pngcheck", {"-q", path}), 0);
    }
}

TEST(PngPlugin, levelOneKeepsAnIndexedImageAsItIs)
{
    QTemporaryDir dir;
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 9)});  // not sorted: no second reduction
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 0);
    writeLevel(dir.filePath("i.png"), indexed, 1);
    const QImage back = readBack(dir.filePath("i.png"));
    EXPECT_EQ(back.colorTable(), indexed.colorTable());
    // Equal colour tables alone would not show that the pixels still point at the same entries.
    EXPECT_EQ(back.pixelIndex(1, 0), 1);
}

TEST(PngPlugin, imagesWithColourSpaceGoThroughQtsWriter)
{
    QTemporaryDir dir;
    QImage image = TestImages::pattern(16, 8, QImage::Format_ARGB32);
    image.setColorSpace(QColorSpace::SRgb);
    writeLevel(dir.filePath("c.png"), image, 0);
    QFile file(dir.filePath("c.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList chunks = TestImages::pngChunks(file.readAll());
    // Which chunk carries the colour space is left to Qt's writer, so one of the three is enough.
    EXPECT_TRUE(chunks.contains("sRGB") || chunks.contains("iCCP") || chunks.contains("gAMA"));
    EXPECT_EQ(TestImages::argb(readBack(dir.filePath("c.png"))), image);
}

TEST(PngPlugin, failedWriteLeavesTheOldFileAndNamesThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.png");
    writeLevel(path, TestImages::pattern(5, 5, QImage::Format_RGB32), 0);
    const QByteArray before = readBytes(path);

    try {
        writeLevel(path, QImage(), 0);  // Qt's writer refuses a null image
        // Without this the test would pass silently when the write does not throw.
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Failed to write file");
        EXPECT_EQ(e.file(), path);
    }
    EXPECT_EQ(readBytes(path), before);
    // A temporary file left behind by the failed write would show up as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.png"}));

    try {
        // The target is the directory itself, so this write fails because of its destination and
        // not because of the image.
        writeLevel(dir.path(), TestImages::pattern(5, 5, QImage::Format_RGB32), 0);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Failed to write file: ")) << e.message().toStdString();
        EXPECT_EQ(e.file(), dir.path());
    }
}

TEST(PngPlugin, bandWriteThatFailsHalfWayLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.png");
    writeLevel(path, TestImages::pattern(5, 5, QImage::Format_RGB32), 0);
    const QByteArray before = readBytes(path);

    // Several bands of noise, far beyond the limit.
    const QImage large = TestImages::pattern(1024, 1200, QImage::Format_ARGB32);
    // Makes sure the image takes the band writer; otherwise the test would pass without reaching
    // the code it is about.
    ASSERT_TRUE(hasPngFastPath(large));
    {
        // The inner block ends the limit's lifetime before the files are looked at. The raw pixels
        // are 1024 x 1200 x 4 = 4915200 bytes, and noise hardly compresses, so the write passes
        // 65536 bytes well before its end.
        const FileSizeLimit limit(65536);
        try {
            writeLevel(path, large, 0);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.file(), path);
        }
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.png"}));
}

TEST(PngPlugin, optimiserLevelsKeepThePixelsInFewerBytes)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(40, 30, QImage::Format_ARGB32, 4);
    // Level 1 is the size to beat; the higher levels may equal it but not exceed it.
    writeLevel(dir.filePath("plain.png"), image, 1);
    const qint64 plainSize = QFileInfo(dir.filePath("plain.png")).size();
    for (int level : {2, 3, 4}) {
        SCOPED_TRACE(level);
        const QString path = dir.filePath(QStringLiteral("l%1.png").arg(level));
        writeLevel(path, image, level);
        EXPECT_EQ(TestImages::argb(TestImages::magickPixels(path)), image);
        EXPECT_EQ(TestImages::runProgram("pngcheck", {"-q", path}), 0);
        EXPECT_LE(QFileInfo(path).size(), plainSize);
    }
}

TEST(PngPlugin, abortedOptimisationWritesNothing)
{
    struct Aborted : IAbortCheck
    {
        // Already aborted at the first question, so the write has to give up before it creates a
        // file.
        int isAborted() const override { return 1; }
    } aborted;
    QTemporaryDir dir;
    WriteOptions options;
    options.pngOptimizationLevel = 4;
    options.abortCheck = &aborted;
    EXPECT_THROW(imageLoader()->write(dir.filePath("a.png"), "png", TestImages::pattern(20, 20, QImage::Format_ARGB32), options),
                 AbortException);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(PngPlugin, readsNothingAndWritesBytesToMemory)
{
    try {
        PNGLoaderPlugin(nullptr).read("a.png", {}, nullptr);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "This plugin only supports writing PNG files.");
    }
    const QImage image = TestImages::pattern(7, 3, QImage::Format_ARGB32);
    EXPECT_EQ(TestImages::argb(QImage::fromData(encodePngToBytes("mem.png", image))), image);
}

} // namespace
