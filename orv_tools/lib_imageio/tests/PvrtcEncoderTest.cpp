/*
 * Runs images and raw mip levels through the PVRTC encoder and inspects what comes out: the stored
 * format, the byte count, the container header and the decoded pixels. Two routes lead to the
 * encoder. imageLoader()->write takes a texture code in its options and leaves a file to parse and
 * read back, while GPvrTexture works in memory, where transcode must run before data() or
 * toImage() shows the encoded result. PvrPixelFormat::fromTextureCode joins the two by turning the
 * codes in the tables into the expected formats. Tests that write files each use their own
 * temporary directory, so they do not depend on one another.
 */
#include "ImageLoader.h"
#include "KtxContainer.h"
#include "PvrTexLibWrapper/GPvrTexture.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "PvrTexLibWrapper/PvrV3File.h"
#include "TestImages.h"
#include "TestPaths.h"
#include "TextureTestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// The PVRTC encoder is measured with our PVRTC decoder, itself tested against hand-made
// blocks of the published format.
using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

// A 64x64 crop of the photo with an alpha ramp, for the modes that keep alpha.
QImage photoCrop(bool withAlpha)
{
    // 64x64 is a power of two both ways, which the PVRTC1 modes need. The alpha write below relies
    // on four bytes per pixel with alpha last; the ramp runs from 255 at x = 0 to 255 - 3 * 63 =
    // 66 at x = 63, so no texel is fully transparent and colour still matters everywhere.
    QImage image = photo().copy(96, 96, 64, 64);
    if (withAlpha)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[4 * x + 3] = uchar(255 - 3 * x);
    return image;
}

struct Mode
{
    int code;
    // Decides both whether the crop gets the alpha ramp and whether psnr() counts alpha, so a mode
    // without alpha is not judged on it.
    bool withAlpha;
    double psnr;  // at the best quality, colour and alpha
};

// The modes by code, with what the encoder reaches on the photo crop, less a margin.
const Mode modes[] = {{27, false, 26}, {28, true, 26}, {29, false, 30}, {30, true, 30}, {31, true, 26}, {32, true, 30}};

} // namespace

TEST(PvrtcEncoder, everyModeEncodesAPhotoThatOurDecoderReadsBack)
{
    if (photo().isNull())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    QTemporaryDir dir;
    for (const Mode& m : modes) {
        const QImage image = photoCrop(m.withAlpha);
        double previous = 0;
        // The order matters: quality 0 only leaves its result in previous, and quality 7 is then
        // held against both that and the mode's own bound.
        for (int quality : {0, 7}) {
            const QString path = dir.filePath(QStringLiteral("p%1_%2.pvr").arg(m.code).arg(quality));
            ASSERT_NO_THROW(imageLoader()->write(path, "pvr", image, codeOptions(m.code, quality))) << m.code;
            const PvrTextureData texture = PvrV3File::parse(readBytes(path));
            EXPECT_EQ(texture.pixelFormat, PvrPixelFormat::fromTextureCode(m.code));
            const QImage back = imageLoader()->read(path, {});
            const double measured = psnr(image, back, m.withAlpha);
            if (quality == 7) {
                EXPECT_GE(measured, m.psnr) << m.code;
                // More effort never loses: the best round is kept.
                EXPECT_GE(measured, previous) << m.code;
            }
            previous = measured;
        }
    }
    // Qualities above 7 are 7.
    const QImage image = photoCrop(false);
    // Two textures from the same image, because transcode replaces the contents of the one it is
    // called on. Comparing bytes rather than PSNR also requires the encoder to give the same
    // output each time it runs.
    GPvrTexture seven(image, false, false, 2), nine(image, false, false, 2);
    seven.transcode(PvrPixelFormat::Pvrtc1_4bppRgb, 7);
    nine.transcode(PvrPixelFormat::Pvrtc1_4bppRgb, 9);
    EXPECT_EQ(seven.data().data, nine.data().data);
}

TEST(PvrtcEncoder, sizesOfEachGeneration)
{
    // PVRTC2 takes any size; PVRTC1 takes powers of two, below two blocks as the corner of two.
    struct Case
    {
        // The refused sizes are whole numbers of blocks, so being divisible by the block size is
        // not enough for PVRTC1: 12x8 fails by its width alone, 16x24 by its height alone.
        int code, width, height;
        bool accepted;
    } cases[] = {{31, 13, 7, true}, {32, 1, 1, true},  {32, 21, 9, true}, {29, 4, 2, true},
                 {27, 1, 1, true},  {30, 32, 8, true}, {29, 12, 8, false}, {28, 16, 24, false}};
    for (const Case& c : cases) {
        const QImage image = TestImages::pattern(c.width, c.height, QImage::Format_RGBA8888);
        const quint64 format = PvrPixelFormat::fromTextureCode(c.code);
        GPvrTexture texture(image, false, false, 2);
        if (!c.accepted) {
            EXPECT_EQ(errorOf([&] { texture.transcode(format, 3); }),
                      "Failed to transcode PVR data: PVRTC1 needs a width and height that are powers of two")
                << c.code;
            continue;
        }
        ASSERT_NO_THROW(texture.transcode(format, 3)) << c.code;
        // The data covers whole blocks while the image keeps the requested size. For example, 21x9
        // in code 32 takes 6x3 blocks of 4x4 texels, 144 bytes, yet must come back as 21x9 and not
        // as 24x12.
        EXPECT_EQ(texture.data().data.size(), PvrPixelFormat::levelSize(format, c.width, c.height)) << c.code;
        EXPECT_EQ(texture.toImage().size(), QSize(c.width, c.height)) << c.code;
    }
}

TEST(PvrtcEncoder, flatColoursComeBackWithinTheirPacking)
{
    // Opaque colours keep 5 bits (A's blue 4), translucent ones 4 bits and 3 bits of alpha.
    struct Case
    {
        int code;
        QRgb colour;
        // Largest difference allowed in each channel. 5 bits give steps of about 8 and 4 bits
        // steps of 17; 17 is also half a step of 3-bit alpha, whose values lie 34 apart. Opaque
        // white and transparent black can be stored exactly, hence 0.
        int tolerance;
    } cases[] = {{29, qRgba(200, 40, 90, 255), 8},   {27, qRgba(10, 250, 128, 255), 8},
                 {30, qRgba(200, 40, 90, 128), 17}, {32, qRgba(60, 200, 30, 40), 17},
                 {31, qRgba(255, 255, 255, 255), 0}, {28, qRgba(0, 0, 0, 0), 0}};
    for (const Case& c : cases) {
        // 16x8 is two blocks either way at 2 bpp, where a block is 8x4, so each code here can take
        // it without padding.
        QImage image(16, 8, QImage::Format_RGBA8888);
        image.fill(QColor::fromRgba(c.colour));
        GPvrTexture texture(image, false, false, 2);
        texture.transcode(PvrPixelFormat::fromTextureCode(c.code), 1);
        const QImage back = texture.toImage();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = back.pixel(x, y);
                EXPECT_LE(std::abs(qRed(p) - qRed(c.colour)), c.tolerance) << c.code;
                EXPECT_LE(std::abs(qGreen(p) - qGreen(c.colour)), c.tolerance) << c.code;
                EXPECT_LE(std::abs(qBlue(p) - qBlue(c.colour)), c.tolerance) << c.code;
                EXPECT_LE(std::abs(qAlpha(p) - qAlpha(c.colour)), c.tolerance) << c.code;
            }
    }
}

TEST(PvrtcEncoder, ktxContainersHoldEveryPvrtcCode)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(16, 16, QImage::Format_RGBA8888);
    struct Case
    {
        const char* suffix;
        // The colour space changes the expected format but not the base format: code 29 in ktx is
        // 0x8C00 for 1 and 0x8A55 for 2, both with base 0x1907. In ktx2, codes 27 and 28 share one
        // number, since Vulkan has no separate PVRTC formats without alpha.
        int code, colorSpace;
        quint32 format;      // GL internal format (ktx, zktx) or Vulkan format (ktx2)
        quint32 baseFormat;  // GL base internal format (ktx)
    } cases[] = {
        {"ktx", 27, 1, 0x8C01, 0x1907},      {"ktx", 28, 1, 0x8C03, 0x1908},      {"ktx", 29, 1, 0x8C00, 0x1907},
        {"ktx", 30, 1, 0x8C02, 0x1908},      {"ktx", 31, 1, 0x9137, 0x1908},      {"ktx", 32, 1, 0x9138, 0x1908},
        {"ktx", 27, 2, 0x8A54, 0x1907},      {"ktx", 28, 2, 0x8A56, 0x1908},      {"ktx", 29, 2, 0x8A55, 0x1907},
        {"ktx", 30, 2, 0x8A57, 0x1908},      {"ktx", 31, 2, 0x93F0, 0x1908},      {"ktx", 32, 2, 0x93F1, 0x1908},
        {"ktx2", 27, 1, 1000054000, 0},      {"ktx2", 28, 1, 1000054000, 0},      {"ktx2", 29, 1, 1000054001, 0},
        {"ktx2", 30, 2, 1000054005, 0},      {"ktx2", 31, 2, 1000054006, 0},      {"ktx2", 32, 1, 1000054003, 0},
        {"zktx", 30, 2, 0x8A57, 0x1908},
    };
    for (const Case& c : cases) {
        // The ktx-parse check at the end opens some of these files by name, such as t30_2.ktx2 for
        // code 30 and colour space 2, so the pattern and those table rows must stay in step with
        // its list.
        const QString name = QStringLiteral("t%1_%2.%3").arg(c.code).arg(c.colorSpace).arg(c.suffix);
        const QString path = dir.filePath(name);
        ASSERT_NO_THROW(imageLoader()->write(path, c.suffix, image, codeOptions(c.code, 2, c.colorSpace))) << name.toStdString();
        // The same encoding as a PVR file: the container must not change the pixels.
        const QString pvrPath = dir.filePath(name + QStringLiteral(".pvr"));
        ASSERT_NO_THROW(imageLoader()->write(pvrPath, "pvr", image, codeOptions(c.code, 2, c.colorSpace)));
        const QImage back = imageLoader()->read(path, {});
        ASSERT_FALSE(back.isNull()) << name.toStdString();
        // QImage equality also compares the pixel format, so both sides are converted to the same
        // one first.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), imageLoader()->read(pvrPath, {}).convertToFormat(QImage::Format_ARGB32))
            << name.toStdString();

        const QByteArray bytes = readBytes(path);
        if (QByteArray(c.suffix) == "ktx2") {
            // In KTX2 the Vulkan format directly follows the 12-byte identifier.
            EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 12), c.format) << name.toStdString();
        } else if (QByteArray(c.suffix) == "ktx") {
            // The KTX 1 header is 64 bytes long: the internal format is at 28, the base format at
            // 32 and the length of the key-value data at 60. That data comes straight after the
            // header, so the first level's size field lies at 64 plus its length.
            EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 28), c.format) << name.toStdString();
            EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 32), c.baseFormat) << name.toStdString();
            // The level is the whole PVRTC data, two blocks either way at least.
            EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 64 + qFromLittleEndian<quint32>(bytes.constData() + 60)),
                      quint32(PvrPixelFormat::levelSize(PvrPixelFormat::fromTextureCode(c.code), 16, 16)));
        }
    }

    const QString script = TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/check.mjs");
    // The skip comes after the table has been checked, so a machine without these tools still runs
    // everything above, and a failure there still counts.
    if (QStandardPaths::findExecutable("node").isEmpty() ||
        !QFile::exists(TestPaths::sourceDir() + QStringLiteral("/orv_tools/lib_imageio/tests/ktx2check/node_modules/ktx-parse")))
        GTEST_SKIP() << "node or ktx-parse is not installed";
    for (const char* name : {"t28_1.ktx2", "t30_2.ktx2", "t31_2.ktx2"}) {
        QByteArray report;
        EXPECT_EQ(TestImages::runProgram("node", {script, dir.filePath(name)}, &report), 0) << report.toStdString();
        const quint32 vkFormat = KtxContainer::parse(readBytes(dir.filePath(name))).vkFormat;
        // A second reader has to agree with our own parser: for t28_1.ktx2 the script must exit
        // with 0 and print 1000054000 16x16 rd.
        EXPECT_EQ(report.trimmed(), QByteArray::number(vkFormat) + " 16x16 rd") << name;
    }
}

TEST(PvrTextureWrapper, transcodingKeepsEveryMipLevel)
{
    // Three levels of RGBA 8:8:8:8, each its own flat colour, built from a header and data.
    PvrTextureData header;
    header.pixelFormat = PvrPixelFormat::Rgba8888;
    header.width = 16;
    header.height = 16;
    header.mipLevels = 3;
    // The length is given because the bytes start with a zero; without it QByteArray would stop
    // there and be empty.
    header.orientation = QByteArray("\x00\x01\x00", 3);
    const QRgb colours[3] = {qRgb(250, 20, 20), qRgb(20, 250, 20), qRgb(20, 20, 250)};
    // Levels lie one after another, largest first and without padding: 256, 64 and 16 texels of 4
    // bytes, 1344 bytes in all.
    QByteArray data;
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < (16 >> level) * (16 >> level); ++i)
            data.append(char(qRed(colours[level]))).append(char(qGreen(colours[level]))).append(char(qBlue(colours[level]))).append(char(255));
    for (int code : {29, 32, 10, 3}) {
        // Built anew for each code, so that every transcode starts from the RGBA levels and not
        // from the previous code's output.
        GPvrTexture texture(header, data, QStringLiteral("levels"));
        ASSERT_NO_THROW(texture.transcode(PvrPixelFormat::fromTextureCode(code), 2)) << code;
        const PvrTextureData result = texture.data();
        EXPECT_EQ(result.mipLevels, 3) << code;
        EXPECT_EQ(result.orientation, header.orientation) << code;
        ASSERT_EQ(result.data.size(), result.totalSize()) << code;
        for (int level = 0; level < 3; ++level) {
            // Each level is decoded from its own slice, so a wrong offset or a repeated level
            // shows up as a wrong colour: two of the colours differ by 460 summed over the
            // channels, against the 24 allowed. The last level is 4x4, smaller than the 8x8 that
            // PVRTC1 stores at least at 4 bpp.
            const QImage decoded = PvrPixelFormat::decode(result.pixelFormat, result.level(level), 16 >> level, 16 >> level, true);
            const QRgb p = decoded.pixel(1, 1);
            EXPECT_LE(std::abs(qRed(p) - qRed(colours[level])) + std::abs(qGreen(p) - qGreen(colours[level])) +
                          std::abs(qBlue(p) - qBlue(colours[level])),
                      24)
                << code << " level " << level;
        }
        // The PVR file keeps the levels too.
        EXPECT_EQ(PvrV3File::parse(texture.pvrData()).mipLevels, 3) << code;
    }

    // Data that is not exactly the levels' size is refused.
    for (const QByteArray& wrong : {data.left(data.size() - 1), data + 'x', QByteArray()})
        EXPECT_EQ(errorOf([&] { GPvrTexture(header, wrong, QStringLiteral("levels")); }),
                  "Provided pointer to texture data is invalid");
    // Only the width changes here; the data keeps the length that was accepted above, so the
    // refusal comes from the size in the header.
    PvrTextureData noSize = header;
    noSize.width = 0;
    EXPECT_EQ(errorOf([&] { GPvrTexture(noSize, data, QStringLiteral("levels")); }),
              "Provided pointer to texture data is invalid");
}
