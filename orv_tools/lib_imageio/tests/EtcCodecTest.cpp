/*
 * Blocks assembled bit by bit pin the decoder to the ETC format, and round trips through
 * encodeEtcImage() and EtcDecoder::decode() then measure by psnr what the encoder loses. Where
 * etc1tool is installed, PKM files also go both ways between it and the image loader. The round
 * trips judge the encoder only as far as the decoder is right, so look at a failure in the
 * hand-made blocks first.
 */
#include "EtcDecoder.h"
#include "EtcEncoder.h"
#include "ImageLoader.h"
#include "TestImages.h"
#include "TextureTestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

// Rows are copied one by one into a tightly packed buffer of 4 bytes per pixel, the layout handed
// to encodeEtcImage().
QByteArray rgbaBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    return bytes;
}

QImage roundTrip(const QImage& image, int format, int effort)
{
    const QByteArray pixels = rgbaBytes(image);
    // The blocks carry no header, so the decoder must be given the same size and format as the
    // encoder.
    const QByteArray blocks = encodeEtcImage(reinterpret_cast<const uint8_t*>(pixels.constData()), image.width(),
                                             image.height(), format, effort);
    return EtcDecoder::decode(blocks, image.width(), image.height(), format);
}

// Sets count bits ending at bit high (63 is the first bit of the block).
void put(quint64& bits, quint64 value, int high, int count)
{
    // put(t, 3, 57, 2) shifts by 57 - 2 + 1 = 56 and so sets bits 57 and 56. Bits are only ever
    // added, so a field must still be zero when it is written.
    bits |= (value & ((quint64(1) << count) - 1)) << (high - count + 1);
}

QByteArray bigEndian(quint64 bits)
{
    // Bits 63 to 56 become the first byte, whatever the byte order of the machine.
    QByteArray out;
    for (int i = 0; i < 8; ++i)
        out.append(char(bits >> (56 - 8 * i)));
    return out;
}

TEST(EtcEncoder, blockCountsAndFailureStatuses)
{
    // The 5 by 5 buffer serves every case; the 4 by 4 ones read just its first 64 bytes. The sizes
    // count started blocks: 5 by 5 needs 2 * 2 blocks of 8 bytes, or 32.
    const QByteArray pixels = rgbaBytes(TestImages::pattern(5, 5, QImage::Format_ARGB32));
    const auto* p = reinterpret_cast<const uint8_t*>(pixels.constData());
    struct Case
    {
        int width, height, format;
        int bytes;
        QString error;
    } cases[] = {
        {4, 4, EtcEncoder::Etc1, 8, {}},
        {4, 4, EtcEncoder::Etc2Rgb, 8, {}},
        {4, 4, EtcEncoder::Etc2Rgba, 16, {}},
        {5, 5, EtcEncoder::Etc1, 32, {}},
        {5, 5, 3, 0, "ETC1/2 encoding error: 131072"},
        {0, 5, EtcEncoder::Etc1, 0, "ETC1/2 encoding error: 262144"},
    };
    for (const Case& c : cases) {
        QByteArray blocks;
        // When encodeEtcImage() throws, the assignment does not happen and blocks stays empty,
        // which matches the 0 bytes expected for the failing cases.
        const QString error = errorOf([&] { blocks = encodeEtcImage(p, c.width, c.height, c.format, 60); });
        EXPECT_EQ(error, c.error.isEmpty() ? QStringLiteral("no error") : c.error) << c.format;
        EXPECT_EQ(blocks.size(), c.bytes);
    }
}

// Blocks built by hand from the published format description, one per ETC2 mode.
TEST(EtcDecoder, decodesHandMadeBlocksOfEveryMode)
{
    // The decoder recognises T mode by the red sum leaving the range 0 to 31 while bit 33 is set.
    // Bits 63 to 61 are not part of R1; they only raise the base to 31. Paint 3 is C2 less the
    // distance: 0x88 - 16 = 120 in green, with red and blue clamped to 0.
    quint64 t = 0;  // T mode: red overflows
    put(t, 7, 63, 3), put(t, 3, 60, 2), put(t, 3, 57, 2);  // R1 = 15, differential red 31 + 3
    put(t, 8, 43, 4);                                    // C2 = (0, 0x88, 0)
    put(t, 1, 35, 2), put(t, 1, 33, 1), put(t, 1, 32, 1);  // distance index 3: 16
    // A texel's paint number is split: its high bit is at 16 + i and its low bit at i.
    for (int i = 1; i < 16; ++i)
        put(t, 1, 16 + i, 1), put(t, 1, i, 1);  // every texel but the first takes paint 3

    // C1 is (136, 0, 102) after widening 4 bits to 8. No distance bit is set, yet the distance is
    // 6 rather than 3, because C1 compares above C2 and that order supplies the lowest index bit.
    // So paint 0 is (142, 6, 108) and paint 1 is (130, 0, 96).
    quint64 h = 0;  // H mode: green overflows, red does not
    put(h, 8, 62, 4);                     // R1 = 8
    put(h, 1, 50, 1), put(h, 6, 49, 3);   // B1 = 6, green 0 - 1
    put(h, 15, 42, 4);                    // C2 = (0, 255, 0)
    put(h, 1, 33, 1);
    for (int i = 0; i < 16; ++i)
        put(h, i % 2, 16 + i, 1), put(h, (i / 2) % 2, i, 1);  // paints 0, 2, 1, 3, ...

    // Bit 42 alone makes the blue difference -4, and 0 - 4 is out of range. Red for the horizontal
    // corner is split around bit 33: five bits from 38 and the last one at 32, together 63, which
    // widens to 255.
    quint64 planar = 0;  // planar: blue overflows; red rises from 0 to 255 across x
    put(planar, 31, 38, 5), put(planar, 1, 32, 1), put(planar, 1, 42, 1), put(planar, 1, 33, 1);

    const uchar red[4] = {255, 0, 0, 255}, t3[4] = {0, 120, 0, 255};
    const uchar hPaint[4][4] = {{142, 6, 108, 255}, {130, 0, 96, 255}, {6, 255, 6, 255}, {0, 249, 0, 255}};
    uchar out[16][4];
    // The temporary byte array lives until the call returns, so the pointer into it must not be
    // kept.
    EtcDecoder::decodeColourBlock(reinterpret_cast<const uchar*>(bigEndian(t).constData()), true, out);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out[0]), 4), QByteArray(reinterpret_cast<const char*>(red), 4));
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out[i]), 4), QByteArray(reinterpret_cast<const char*>(t3), 4));
    EtcDecoder::decodeColourBlock(reinterpret_cast<const uchar*>(bigEndian(h).constData()), true, out);
    for (int i = 0; i < 16; ++i) {
        // The first bit written in the loop above is the high one, so texel 1 has paint 2 and
        // texel 2 has paint 1.
        const int paint = (i % 2) << 1 | (i / 2) % 2;
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out[i]), 4), QByteArray(reinterpret_cast<const char*>(hPaint[paint]), 4)) << i;
    }
    EtcDecoder::decodeColourBlock(reinterpret_cast<const uchar*>(bigEndian(planar).constData()), true, out);
    // The value 255 belongs to x = 4, just past the block, so the last column only reaches (3 *
    // 255 + 2) >> 2 = 191. Texels run down the columns, hence i / 4 for x.
    const int column[4] = {0, 64, 128, 191};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(int(out[i][0]) << 16 | out[i][1] << 8 | out[i][2], column[i / 4] << 16) << i;

    quint64 alpha = 0;  // EAC: base 128, multiplier 2, table 0
    // After the base and the multiplier, bits 51 to 48 stay 0 for the table, and sixteen 3-bit
    // indices follow from bit 47 downwards.
    put(alpha, 128, 63, 8), put(alpha, 2, 55, 4);
    for (int i = 0; i < 16; ++i)
        put(alpha, quint64(i % 8), 47 - 3 * i, 3);
    uchar alphas[16];
    EtcDecoder::decodeAlphaBlock(reinterpret_cast<const uchar*>(bigEndian(alpha).constData()), alphas);
    // Index 3 gives 128 + 2 * -15 = 98 and index 7 gives 128 + 2 * 14 = 156, so no value here
    // reaches the clamp at 0 or 255.
    const int modifiers[8] = {-3, -6, -9, -15, 2, 5, 8, 14};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(alphas[i], 128 + 2 * modifiers[i % 8]) << i;
}

TEST(EtcCodec, flatColoursAreExactAndImagesKeepTheirQuality)
{
    // Neither side is a multiple of 4, so the last column and row of blocks are only partly
    // filled. Pixel (12, 8), checked below, lies in the corner block.
    QImage flat(13, 9, QImage::Format_RGBA8888);
    flat.fill(QColor(0x88, 0x44, 0xCC, 0x66));
    const QImage photo = TextureTestSupport::photo().copy(40, 40, 64, 64);
    ASSERT_FALSE(photo.isNull());
    QImage gradient(32, 32, QImage::Format_RGBA8888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            gradient.setPixelColor(x, y, QColor(x * 8, y * 8, 128 + x * 2, 255 - x * 7));
    struct Case
    {
        int format;
        // These are the lowest psnr values accepted; a gradientAlpha of 0 means that alpha is not
        // checked.
        double flatRgb, photoRgb, gradientRgb, gradientAlpha;
    } cases[] = {
        {EtcEncoder::Etc1, 40, 30, 33, 0},
        {EtcEncoder::Etc2Rgb, 40, 30, 38, 0},
        {EtcEncoder::Etc2Rgba, 40, 30, 38, 40},
    };
    for (const Case& c : cases) {
        const QImage flatBack = roundTrip(flat, c.format, 60);
        EXPECT_GE(psnr(flat, flatBack), c.flatRgb) << c.format;
        if (c.format == EtcEncoder::Etc2Rgba) {
            EXPECT_EQ(flatBack.pixelColor(12, 8).alpha(), 0x66);
        }
        EXPECT_GE(psnr(photo, roundTrip(photo, c.format, 60)), c.photoRgb) << c.format;
        const QImage back = roundTrip(gradient, c.format, 60);
        EXPECT_GE(psnr(gradient, back), c.gradientRgb) << c.format;
        if (c.gradientAlpha > 0) {
            EXPECT_GE(psnr(gradient, back, true), c.gradientAlpha) << c.format;
        }
    }
    // More effort never loses quality.
    const QImage corner = photo.copy(0, 0, 24, 24);
    // Only the two ends of the effort range are compared, with 0.01 of slack for the psnr.
    EXPECT_GE(psnr(corner, roundTrip(corner, EtcEncoder::Etc1, 100)) + 0.01,
              psnr(corner, roundTrip(corner, EtcEncoder::Etc1, 0)));
}

// Blocks of two unrelated colours are what the T and H modes are for.
TEST(EtcCodec, twoColourBlocksGainFromEtc2)
{
    QImage image(16, 16, QImage::Format_RGBA8888);
    // Both colours fall into each half of each block. ETC1 gives a half one base colour and varies
    // only its brightness, so it cannot hold red and blue side by side.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? QColor(200, 30, 40) : QColor(20, 120, 230));
    QImage pairs = image;
    // The dark colour alternates between blue 40 and 50, so these blocks hold slightly more than
    // two colours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pairs.setPixelColor(x, y, (x / 2 + y) % 3 == 0 ? QColor(250, 240, 30) : QColor(40, 40, 40 + 10 * (x % 2)));
    for (const QImage& source : {image, pairs}) {
        const double etc1 = psnr(source, roundTrip(source, EtcEncoder::Etc1, 60));
        const double etc2 = psnr(source, roundTrip(source, EtcEncoder::Etc2Rgb, 60));
        // The gain must be at least 5 over ETC1, and the next check also sets an absolute floor,
        // so a poor ETC1 result alone cannot satisfy the test.
        EXPECT_GT(etc2, etc1 + 5) << etc1;
        EXPECT_GT(etc2, 30);
    }
}

TEST(EtcCodec, etc1toolDecodesOurPkmAsWeDoAndOurQualityMatchesItsEncoder)
{
    const QString tool = QStandardPaths::findExecutable("etc1tool");
    if (tool.isEmpty())
        GTEST_SKIP() << "etc1tool is not installed";
    QTemporaryDir dir;
    const QImage photo = TextureTestSupport::photo();
    QImage flat(64, 32, QImage::Format_RGBA8888);
    flat.fill(QColor(0x30, 0x90, 0x60));
    // The file names are reused, so each round overwrites the files of the one before, and the
    // exit codes are asserted before any output is read.
    for (const QImage& source : {photo, flat}) {
        const QString ours = dir.filePath("ours.pkm");
        WriteOptions options;
        options.pixelFormat = 8;
        options.quality = 60;
        imageLoader()->write(ours, "pkm", source, options);
        ASSERT_EQ(TestImages::runProgram(tool, {ours, "--decode", "-o", dir.filePath("ours.png")}), 0);
        const QImage theirDecode = QImage(dir.filePath("ours.png")).convertToFormat(QImage::Format_RGBA8888);
        const QImage ourDecode = imageLoader()->read(ours, {}).convertToFormat(QImage::Format_RGBA8888);
        // Both decoders read the same file, so a difference here comes from decoding and not from
        // the encoder.
        EXPECT_EQ(psnr(theirDecode, ourDecode), 99.0);

        const QString input = dir.filePath("in.png");
        // Alpha is dropped before the tool sees the picture, as ETC1 cannot store it.
        source.convertToFormat(QImage::Format_RGB888).save(input);
        ASSERT_EQ(TestImages::runProgram(tool, {input, "--encode", "-o", dir.filePath("theirs.pkm")}), 0);
        const QImage theirs = imageLoader()->read(dir.filePath("theirs.pkm"), {});
        // Both files were decoded by the image loader, so the two psnr values differ only through
        // the encoders; ours may be up to 1.0 lower.
        EXPECT_GE(psnr(source, ourDecode), psnr(source, theirs) - 1.0);
    }
}

} // namespace
