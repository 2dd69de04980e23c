/*
 * Writes small generated images and hand-made byte strings to a temporary directory, passes them
 * through imageLoader() or the WebP reader and writer, and compares the pixels or the exact error
 * text. errorOf turns a thrown Error into a string, so a table row can expect either a failure or
 * success. Some results are also decoded by a second program, so a reader and writer with matching
 * mistakes do not pass. Several tests go on with the file that an earlier step left behind, so the
 * order of their steps matters.
 */
#include "Error.h"
#include "FileSizeLimit.h"
#include "ImageLoader.h"
#include "ImageLoaderPlugin.h"
#include "TestImages.h"
#include "WebpFileReader.h"
#include "WebpFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace QtUniversalImageLoader;

namespace {

// Catches only Error; another exception leaves the call and fails the test. The fixed text for
// success lets a case that must work stand in the same table as the failures.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

// WriteOnly empties an existing file, so a test can reuse one path. The file is closed on return,
// which puts the bytes on disk before the caller reads them.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WebpFiles, losslessKeepsEveryPixelIncludingColourUnderTransparency)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(63, 31, QImage::Format_ARGB32);
    for (int quality : {101, -1}) {
        const QString path = dir.filePath("l.webp");
        ASSERT_TRUE(saveImage(image, path, "webp", quality));
        ReadInfo info;
        const QImage back = imageLoader()->read(path, {}, &info);
        EXPECT_EQ(info.format, "webp");
        EXPECT_EQ(back.format(), QImage::Format_ARGB32);
        EXPECT_EQ(back, image);
        EXPECT_EQ(TestImages::magickPixels(path), image);
    }
}

TEST(WebpFiles, lossyAndOpaqueFilesReadBackApproximately)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(64, 32, QImage::Format_RGB32);
    const QString path = dir.filePath("q.webp");
    // Quality 100 is still lossy, one step below the lossless 101 used further down, so only the
    // mean error is bounded: the sum over 64 x 32 = 2048 pixels has to stay under 8192.
    WebpFileWriter::write(path, image, 100);
    const QImage back = WebpFileReader::read(path);
    EXPECT_EQ(back.format(), QImage::Format_RGB32);
    double error = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            error += qAbs(qGreen(back.pixel(x, y)) - qGreen(image.pixel(x, y)));
    EXPECT_LT(error / (64 * 32), 4.0);
    WebpFileWriter::write(path, image, 101);
    EXPECT_EQ(WebpFileReader::read(path), image);
}

TEST(WebpFiles, namesThePathInEveryFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("w.webp");
    // A WebP side can be at most 16383 pixels, so 16384 fails in the encoder while 16383 has to
    // pass. The pixels are never set, as only the size matters here.
    EXPECT_EQ(errorOf([&] { WebpFileWriter::write(path, QImage(16384, 1, QImage::Format_RGB32), 101); }),
              "Failed to encode webp data: " + path);
    EXPECT_FALSE(QFile::exists(path));
    WebpFileWriter::write(path, QImage(16383, 1, QImage::Format_RGB32), 50);
    // Sixteen bytes with the right RIFF and WEBP tags. The four dots stand in the length field
    // and, read as a little-endian number, declare far more than the file holds.
    writeBytes(path, "RIFF....WEBPjunk");
    EXPECT_EQ(errorOf([&] { WebpFileReader::read(path); }).toStdString(), (path + ": the file is truncated").toStdString());
    EXPECT_EQ(errorOf([&] { WebpFileReader::read(path + "x"); }), "Failed to open file " + path + "x");
}

TEST(QtFallback, jpegAndTiffWritesAreReadByImageMagick)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(48, 24, QImage::Format_ARGB32);
    const QString jpeg = dir.filePath("a.jpeg");
    ASSERT_TRUE(saveImage(image, jpeg, "jpeg", 90));
    QByteArray identity;
    EXPECT_EQ(TestImages::runProgram("identify", {"-format", "%m %w %h", jpeg}, &identity), 0);
    EXPECT_EQ(identity, "JPEG 48 24");
    const QImage decoded = TestImages::magickPixels(jpeg);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_LT(qAbs(qGreen(decoded.pixel(20, 10)) - qGreen(image.pixel(20, 10))), 24);

    const QString tiff = dir.filePath("a.tiff");
    ASSERT_TRUE(saveImage(image, tiff, "tiff", 100));
    // %C adds the compression, which shows that a quality of 100 still gives LZW for TIFF.
    EXPECT_EQ(TestImages::runProgram("identify", {"-format", "%m %w %h %C", tiff}, &identity), 0);
    EXPECT_EQ(identity, "TIFF 48 24 LZW");
    EXPECT_EQ(TestImages::magickPixels(tiff), image);
    // Qt's TIFF reader hands out premultiplied pixels: the file keeps what it loses.
    EXPECT_EQ(loadImage(tiff, {}).convertToFormat(QImage::Format_ARGB32),
              image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32));
}

TEST(QtFallback, readsByContentAndNamesFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("really-a-png.jpg");
    const QImage image = TestImages::pattern(5, 4, QImage::Format_ARGB32);
    image.save(path, "PNG");
    ReadInfo info;
    // The name says JPEG and the content is PNG: the read has to succeed, while info.format still
    // reports the suffix.
    EXPECT_EQ(TestImages::argb(imageLoader()->read(path, {}, &info)), image);
    EXPECT_EQ(info.format, "jpg");
    writeBytes(path, "not an image");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(path, {}); }), path + ": the file is damaged: not a JPEG file");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(path + ".bmp", {}); }), "Failed to open file: " + path + ".bmp");
    // A directory cannot be written as a file, and this message ends without a system reason.
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.path(), "bmp", image, {}); }), dir.path() + ": Failed to write file");
}

TEST(ImageWriters, aFailedWriteNamesTheSystemsReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(128, 128, QImage::Format_ARGB32);
    const QString tooLarge = QString::fromLocal8Bit(strerror(EFBIG));
    // Each case has to exceed its limit. The 8 x 8 copy for bmp does so even at three bytes a
    // pixel: 8 * 8 * 3 = 192 bytes against 100.
    const struct
    {
        const char* format;
        int limit;  // bytes
        bool reason;
        QImage image;
    } cases[] = {
        {"png", 100, true, image},
        {"png", 10000, true, image},  // fails after some chunks were written
        {"tga", 100, true, image},
        {"tga", 10000, true, image},
        {"webp", 100, true, image},
        // Qt's writer, whose failure has no reason; small enough to fail only when committed.
        {"bmp", 100, false, image.copy(0, 0, 8, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.format).arg(c.limit).toStdString());
        const QString path = dir.filePath(QStringLiteral("out.") + c.format);
        writeBytes(path, "old");
        QString error;
        {
            // The limit ends with this block, so that it covers the write and not the checks or
            // the file prepared for the next case.
            const FileSizeLimit limit(c.limit);
            error = errorOf([&] { imageLoader()->write(path, c.format, c.image, {}); });
        }
        EXPECT_EQ(error, path + ": Failed to write file" + (c.reason ? ": " + tooLarge : QString()));
        EXPECT_EQ(fileBytes(path), "old");
        // The listing shows that no partly written temporary file stays beside the old one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.") + c.format});
        // Without this the listing for the next format would also contain the file of this one.
        QFile::remove(path);
    }
    // A device that is always full, written in place.
    EXPECT_EQ(errorOf([&] { imageLoader()->write("/dev/full", "png", image, {}); }),
              "/dev/full: Failed to write file: " + QString::fromLocal8Bit(strerror(ENOSPC)));
}

// The GPU texture plug-ins check what they can and end with the codec's failure.
TEST(GpuTexturePlugins, checkContainersAndAnswerWithTheCodecFailure)
{
    QTemporaryDir dir;
    // Builds the 16-byte PKM header: 4 bytes of tag, 2 of version and five 16-bit numbers with the
    // high byte first.
    auto pkm = [](const char* version, int type, int extendedWidth, int extendedHeight, int width, int height) {
        QByteArray header = QByteArray("PKM ") + version;
        for (int v : {type, extendedWidth, extendedHeight, width, height}) {
            header.append(char(v >> 8));
            header.append(char(v & 0xff));
        }
        return header;
    };
    const QString p = dir.filePath("t.pkm");
    // Blocks cover 4 x 4 pixels, so 5 x 3 pixels need an extended size of 8 x 4, which is two
    // blocks of 8 bytes. An extended width of 9 is no multiple of 4, and 4 is less than the width
    // 5. For one block of 8 bytes a bare header declares 16 + 8 = 24 bytes; version 20 with type 3
    // has 16 bytes a block and declares 32. The last case has one byte more than its block needs.
    struct Case
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {pkm("10", 0, 8, 4, 5, 3) + QByteArray(16, 0), "no error"},
        {pkm("10", 0, 9, 4, 5, 3) + QByteArray(16, 0), p + ": Invalid PKM data"},
        {pkm("10", 0, 4, 4, 5, 3) + QByteArray(16, 0), p + ": Invalid PKM data"},
        {pkm("10", 1, 8, 4, 5, 3) + QByteArray(16, 0), p + ": Unsupported pkm file format."},
        {pkm("10", 0, 4, 4, 4, 4), p + ": the file is truncated: the data ends after 16 bytes, the header declares 24"},
        {pkm("20", 3, 4, 4, 4, 4) + QByteArray(8, 0),
         p + ": the file is truncated: the data ends after 24 bytes, the header declares 32"},
        {pkm("10", 0, 4, 4, 4, 4).left(15), "Failed to load image: " + p + " (Not a PKM file)"},
        {pkm("10", 0, 4, 4, 4, 4) + QByteArray(9, 0), p + ": Invalid pkm header size"},
    };
    // The file keeps the bytes of the last case, which the checks after the loop build on.
    for (const Case& c : cases) {
        writeBytes(p, c.bytes);
        EXPECT_EQ(errorOf([&] { imageLoader()->read(p, {}); }).toStdString(), c.error.toStdString());
    }
    EXPECT_TRUE(loadImage(p, {}).isNull());

    // The four magic bytes are right here, so the check goes on to the block size, which reads as
    // 0x0 from the zero bytes behind them. c.astc is one byte short of the 16-byte header.
    writeBytes(dir.filePath("a.astc"), QByteArray::fromHex("13ABA15C") + QByteArray(12, 0));
    writeBytes(dir.filePath("b.astc"), QByteArray(16, 0));
    writeBytes(dir.filePath("c.astc"), QByteArray(15, 0));
    writeBytes(dir.filePath("d.ktx"), QByteArray(64, 0));
    writeBytes(dir.filePath("e.pvr.ccz"), QByteArray(64, 0));
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("a.astc"), {}); }),
              dir.filePath("a.astc") + ": Unsupported ASTC block dimensions: 0x0");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("b.astc"), {}); }), dir.filePath("b.astc") + ": Invalid ASTC magic number");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("c.astc"), {}); }),
              dir.filePath("c.astc") + ": File too small to be a valid ASTC file");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("x.dds"), {}); }), dir.filePath("x.dds") + ": File not found");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("d.ktx"), {}); }),
              "Couldn't load texture: " + dir.filePath("d.ktx") + " (not a KTX file)");
    // A missing texture says why.
    const QString noSuchFile = QString::fromLocal8Bit(strerror(ENOENT));
    for (const char* missing : {"m.ktx", "m.ktx2"})
        EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath(missing), {}); }),
                  "Couldn't load texture: " + dir.filePath(missing) + " (" + noSuchFile + ")");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("m.zktx"), {}); }),
              dir.filePath("m.zktx") + ": Failed to load file (" + noSuchFile + ")");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("m.basis"), {}); }),
              dir.filePath("m.basis") + ": Failed to open file for reading (" + noSuchFile + ")");
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("e.pvr.ccz"), {}); }),
              "Failed to load image: " + dir.filePath("e.pvr.ccz") + " (Illegal file header)");

    const QImage image = TestImages::pattern(5, 3, QImage::Format_ARGB32);
    WriteOptions options;
    options.pixelFormat = 0;
    EXPECT_EQ(errorOf([&] { imageLoader()->write(p, "pkm", image, options); }), "Pixel format not supported in pkm files.");
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("x.astc"), "astc", image, options); }),
              "Unknown ASTC block dimension in toAstcBlockDimension");
    EXPECT_EQ(errorOf([&] { imageLoader()->pluginFor("x.pvr", false, true)->write("x.pvr", image, "PVR", options); }),
              "Unsupported output format in PvrTexLibWriter: PVR");
    options.pixelFormat = 25;  // zktx holds KTX (version 1), which has no Basis content
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("x.zktx"), "zktx", image, options); }),
              "Basis Universal compression requires KTX2 format");
    // This format leads to PVRTC1, and neither side of the 5 x 3 image is a power of two.
    options.pixelFormat = 27;
    EXPECT_EQ(errorOf([&] { imageLoader()->write(dir.filePath("x.pvr"), "pvr", image, options); }),
              "Failed to transcode PVR data: PVRTC1 needs a width and height that are powers of two");
    // p was last written by the read cases: 16 bytes of header and 9 more.
    EXPECT_EQ(fileBytes(p), cases[std::size(cases) - 1].bytes) << "a refused write leaves the file alone";
    EXPECT_FALSE(QFile::exists(dir.filePath("x.zktx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pvr")));
}

} // namespace
