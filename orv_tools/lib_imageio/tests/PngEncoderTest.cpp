/*
 * Tests the PNG encoder from pixels to file and back. Synthetic images and a sheet of real
 * textures are encoded, then read by several independent decoders or taken apart into chunks and
 * filtered rows. Image sizes are chosen by how many rows fit a band, because bands are compressed
 * separately and each becomes one IDAT chunk. Further tests cover thread counts, the cost of
 * splitting, the images that the fast path accepts, and the errors raised for bad input or a
 * failing device.
 */
#include "Error.h"
#include "PNGLoaderPlugin.h"
#include "LibdeflateAdapter.h"
#include "PngEncoder.h"
#include "TestImages.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

using namespace QtUniversalImageLoader;

namespace {

QByteArray encode(const QImage& image, int threads, int level = 9)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PngEncoder::encode(PngEncoderOptions{level, threads, 0}, image, &buffer);
    return bytes;
}

QImage palettePattern(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // The first six entries get alpha 0, 40, 80, 120, 160 and 200, and the rest are opaque.
    for (int i = 0; i < 40; ++i)
        table.append(qRgba(i * 6, 255 - i * 5, (i * 37) & 255, i < 6 ? i * 40 : 255));
    image.setColorTable(table);
    // Indexes come in runs of three and shift by 7 from row to row: x = 4, y = 2 gives (1 + 14) %
    // 40 = 15. The modulo keeps them inside the 40-entry table.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar((x / 3 + y * 7) % 40);
    return image;
}

// Light noise over smooth shading with transparent holes: rows on which the quick search
// compresses as well as the full one.
QImage noisyIslands(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = x * 0.013, v = y * 0.011;
            const bool inside = std::sin(u * 3.1) * std::cos(v * 2.3) > -0.35;
            // The sums stay within a byte: red peaks at 120 + 100 + 5 = 225. Pixels in the holes
            // keep their noisy colour under alpha 0.
            row[x] = qRgba(int(120 + 100 * std::sin(u + v)) + int(random.bounded(6)),
                           int(110 + 90 * std::cos(u * 2 - v)) + int(random.bounded(6)),
                           int(100 + 80 * std::sin(v * 3)) + int(random.bounded(6)), inside ? 255 : 0);
        }
    }
    return image;
}

// A packed sheet: real textures and a noisy island on a transparent background, mixed within
// bands (rows of 4 * 1024 + 1 bytes give 255 rows a band).
QImage packedSheet()
{
    // At 255 rows a band, the 1024 rows make five bands, the last with only 4 rows.
    QImage sheet(1024, 1024, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    const QString models = QStringLiteral("/usr/share/assimp/models/");
    QPainter painter(&sheet);
    // Source mode copies alpha along with colour instead of blending with what is already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), noisyIslands(1024, 300));
    auto texture = [&](const char* name) {
        const QImage image(models + name);
        // A missing file is reported without stopping, since the ASSERT macros need a function
        // that returns void. The null image then draws nothing.
        if (image.isNull())
            ADD_FAILURE() << "missing texture " << name;
        return image;
    };
    painter.drawImage(QRect(0, 330, 512, 512), texture("glTF/CesiumMilkTruck/CesiumMilkTruck.png"));
    painter.drawImage(QRect(520, 330, 480, 480), texture("OBJ/drkwood2.jpg"));
    painter.drawImage(QRect(100, 850, 400, 170), texture("IQM/Body.jpg"));
    painter.drawImage(QPoint(600, 820), texture("OBJ/SpiderTex.jpg"));
    return sheet;
}

// The zlib stream of the IDAT chunks, joined.
QByteArray imageData(const QByteArray& png)
{
    QByteArray data;
    // Chunks start after the 8-byte signature and take 12 bytes besides their data, for length,
    // type and CRC. IHDR has 13 bytes of data, so the chunk after it starts at 8 + 12 + 13 = 33.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const uchar*>(png.constData() + at);
        const qsizetype length = (qsizetype(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

// The filtered rows of the zlib stream; null unless it inflates to rawSize bytes.
QByteArray filteredRows(const QByteArray& zlibData, qsizetype rawSize)
{
    QByteArray rows(rawSize, Qt::Uninitialized);
    // On entry rowsSize is the room available, on return the length produced. A stream that is too
    // long fails by the return code, one that ends early by the comparison of sizes.
    uLongf rowsSize = uLongf(rawSize);
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsSize, reinterpret_cast<const Bytef*>(zlibData.constData()),
                   uLong(zlibData.size())) != Z_OK || rowsSize != uLongf(rawSize))
        return QByteArray();
    return rows;
}

struct FormatCase
{
    const char* name;
    QImage image;
};

// Several bands: rows of 4 * 700 + 1 bytes give 374 rows a band.
std::vector<FormatCase> formatCases()
{
    // The palette image has rows of 1101 bytes, 952 to a band, so its 2000 rows make three bands.
    // The Grayscale8 image has no fast path, so writePngFile has to cope with that too.
    return {
        {"rgb32", TestImages::pattern(700, 1600, QImage::Format_RGB32)},
        {"argb32", TestImages::pattern(700, 1600, QImage::Format_ARGB32, 2)},
        {"argb32pm", TestImages::pattern(301, 97, QImage::Format_ARGB32_Premultiplied, 3)},
        {"rgb888", TestImages::pattern(257, 130, QImage::Format_RGB888, 4)},
        {"rgba8888", TestImages::pattern(129, 65, QImage::Format_RGBA8888, 5)},
        {"rgbx8888", TestImages::pattern(33, 17, QImage::Format_RGBX8888, 6)},
        {"palette", palettePattern(1100, 2000)},
        {"grey", TestImages::pattern(99, 45, QImage::Format_Grayscale8, 7)},
        {"16-bit", TestImages::pattern(64, 48, QImage::Format_RGBA64, 9)},
        {"one pixel", TestImages::pattern(1, 1, QImage::Format_ARGB32, 8)},
        {"one rgb pixel", TestImages::pattern(1, 1, QImage::Format_RGB32, 10)},
        {"one column", TestImages::pattern(1, 5000, QImage::Format_ARGB32, 11)},
        {"three long rows", TestImages::pattern(4097, 3, QImage::Format_RGB32, 12)},
        {"packed sheet", packedSheet()},
    };
}

TEST(PngEncoder, outputPassesPngcheckAndReadsBackIdenticallyEverywhere)
{
    QTemporaryDir dir;
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        writePngFile(path, c.image);
        EXPECT_EQ(TestImages::runProgram("pngcheck", {"-q", path}), 0);
        // The expected pixels go through the same conversion as Qt's own read-back, so a different
        // QImage format alone does not count as a mismatch.
        const QImage expected = TestImages::argb(c.image);
        EXPECT_EQ(TestImages::libpngPixels(path), expected);
        EXPECT_EQ(TestImages::argb(QImage(path)), expected);
        EXPECT_EQ(TestImages::magickPixels(path), expected);
    }
}

TEST(PngEncoder, bytesDoNotDependOnTheThreadCount)
{
    // Rows of 4 * 640 + 1 bytes give 409 rows a band, so 3300 rows make nine bands, while the
    // palette image makes three. The thread counts below thus range from fewer than the bands to
    // more.
    const QImage images[] = {TestImages::pattern(640, 3300, QImage::Format_ARGB32), palettePattern(2100, 1100)};
    for (const QImage& image : images) {
        const QByteArray reference = encode(image, 1);
        for (int threads : {0, 2, 3, 4, 8, 16})
            EXPECT_EQ(encode(image, threads), reference) << threads;
    }
}

// Bands start without the data before them as their window; that may cost little.
TEST(PngEncoder, packedSheetComesWithinHalfAPercentOfOneStream)
{
    const QImage sheet = packedSheet();
    const QByteArray png = encode(sheet, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    EXPECT_EQ(TestImages::libpngPixels(path), sheet);

    const QByteArray data = imageData(png);
    const QByteArray rows = filteredRows(data, qsizetype(sheet.height()) * (sheet.width() * 4 + 1));
    ASSERT_FALSE(rows.isNull());
    // The same filtered rows are compressed as one band, so the filter choice does not enter the
    // comparison, only the splitting. The 6 bytes are the zlib header of 2 and the Adler-32
    // checksum of 4, which deflateBand leaves out. For a stream of 2000000 bytes the limit allows
    // 10000 more.
    const qsizetype oneStream = Libdeflate::deflateBand(9, rows, true).size() + 6;
    EXPECT_LE(data.size(), oneStream + oneStream / 200) << data.size() << " against " << oneStream;
}

TEST(PngEncoder, writesOneIdatPerBandAndOnlyTheChunksTheImageNeeds)
{
    // Qt keeps a resolution on every image, so pHYs is always there.
    const QImage tiny = TestImages::pattern(1, 1, QImage::Format_ARGB32);
    EXPECT_EQ(TestImages::pngChunks(encode(tiny, 0)), QStringList({"IHDR", "pHYs", "IDAT", "IEND"}));

    // Rows of 3 * 700 + 1 bytes give 499 rows a band.
    const QImage tall = TestImages::pattern(700, 999, QImage::Format_RGB32);
    // The 999 rows split into 499 + 499 + 1, hence three IDAT chunks.
    EXPECT_EQ(TestImages::pngChunks(encode(tall, 0)), QStringList({"IHDR", "pHYs", "IDAT", "IDAT", "IDAT", "IEND"}));

    // A row longer than a band gives one row a band.
    const QImage wide = TestImages::pattern(600000, 3, QImage::Format_RGB32);
    // Each row takes 3 * 600000 + 1 = 1800001 bytes.
    EXPECT_EQ(TestImages::pngChunks(encode(wide, 0)).count("IDAT"), 3);
}

TEST(PngEncoder, writesTransparencyUpToTheLastTranslucentPaletteEntry)
{
    QImage image = palettePattern(8, 8);
    QList<QRgb> table = image.colorTable();
    for (QRgb& c : table)
        c |= 0xff000000;
    image.setColorTable(table);
    EXPECT_EQ(TestImages::pngChunks(encode(image, 0)), QStringList({"IHDR", "PLTE", "pHYs", "IDAT", "IEND"}));

    // Entry 4 is now the only translucent one. PNG stores alpha by position from entry 0, so
    // entries 0 to 4 need five bytes although the first four are opaque.
    table[4] = qRgba(1, 2, 3, 100);
    image.setColorTable(table);
    const QByteArray png = encode(image, 0);
    const qsizetype at = png.indexOf("tRNS");
    ASSERT_GT(at, 0);
    // A chunk's big-endian length stands in the four bytes before its type.
    EXPECT_EQ(png.mid(at - 4, 4), QByteArray::fromHex("00000005"));
}

TEST(PngEncoder, takesOnlyImagesItCanWriteAsTheyAre)
{
    const QImage argb = TestImages::pattern(4, 4, QImage::Format_ARGB32);
    // This copy and the next two differ from argb in one property each. As argb itself is accepted
    // below, a refusal can only come from that property.
    QImage withSpace = argb;
    withSpace.setColorSpace(QColorSpace::SRgb);
    QImage withText = argb;
    withText.setText("Author", "x");
    QImage withOffset = argb;
    withOffset.setOffset(QPoint(1, 0));
    QImage greyPalette(4, 4, QImage::Format_Indexed8);
    greyPalette.setColorTable({qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(2, 2, 2)});  // a grey ramp, as Qt defines grey
    greyPalette.fill(0);
    QImage noPalette(4, 4, QImage::Format_Indexed8);
    noPalette.fill(0);
    QImage oversizedPalette = palettePattern(3, 3);
    QList<QRgb> colours;
    for (int i = 0; i < 257; ++i)
        colours.append(qRgb(i % 256, 255 - i % 256, 7));
    // A PNG palette holds at most 256 entries, so 257 is the smallest size that must be refused.
    oversizedPalette.setColorTable(colours);

    EXPECT_TRUE(hasPngFastPath(argb));
    EXPECT_TRUE(hasPngFastPath(palettePattern(3, 3)));
    const QImage refused[] = {QImage(), withSpace, withText, withOffset, greyPalette,
                              TestImages::pattern(4, 4, QImage::Format_Grayscale8), noPalette, oversizedPalette};
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(hasPngFastPath(refused[i])) << i;
}

TEST(PngEncoder, refusesBadLevelsAndImagesWithoutFastPath)
{
    QByteArray bytes;
    // One buffer serves all the refused calls, so the check at the end shows that none of them
    // wrote anything before throwing.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = TestImages::pattern(4, 4, QImage::Format_ARGB32);
    // These are the nearest values outside the valid range of 0 to 9.
    for (int level : {10, -1}) {
        try {
            PngEncoder::encode(PngEncoderOptions{level, 0, 0}, image, &buffer);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "PNG compression error");
        }
    }
    try {
        PngEncoder::encode(PngEncoderOptions{9, 0, 0}, QImage(), &buffer);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "PngEncoder: image has no fast path");
    }
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(PngEncoder, everyLevelDecodes)
{
    const QImage image = TestImages::pattern(50, 40, QImage::Format_ARGB32);
    for (int level = 0; level <= 9; ++level)
        EXPECT_EQ(TestImages::argb(QImage::fromData(encode(image, 0, level))), image) << level;
}

TEST(PngEncoder, shortWriteRaisesTheDeviceError)
{
    // Any existing file would do here. Writing to a QFile opened read-only fails with -1 and
    // leaves its contents alone.
    QFile readOnly(TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/PngEncoderTest.cpp"));
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    try {
        PngEncoder::encode(PngEncoderOptions{}, TestImages::pattern(4, 4, QImage::Format_ARGB32), &readOnly);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Failed to write file: ")) << e.message().toStdString();
        // The encoder is handed only a device, so its error names no file.
        EXPECT_TRUE(e.file().isNull());
    }
}

} // namespace
