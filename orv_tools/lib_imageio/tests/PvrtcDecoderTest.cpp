#include "Error.h"
#include "ImageLoader.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "PvrTexLibWrapper/PvrV3File.h"
#include "PvrTexLibWrapper/PvrtcDecoder.h"
#include "TestPaths.h"
#include "TextureTestSupport.h"

#include <QColor>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QtUniversalImageLoader;

// Hand-made PVRTC words from the published format description. A word is the modulation,
// then the colours: colour A in the low half, B in the high half, each with its opacity
// flag on top (PVRTC2: one flag in bit 31 for both, bit 15 is the hard-transition flag);
// bit 0 selects the second modulation mode (4 bpp punch-through, 2 bpp interpolated).
namespace {

struct Word
{
    quint32 modulation;
    quint32 colours;
};

struct Probe
{
    int x, y;
    QRgb expected;
};

QByteArray wordsOf(const std::vector<Word>& words)
{
    QByteArray bytes;
    for (const Word& w : words) {
        char b[8];
        qToLittleEndian(w.modulation, b);
        qToLittleEndian(w.colours, b + 4);
        bytes.append(b, 8);
    }
    return bytes;
}

// #aarrggbb, readable in failure messages.
std::string hex(QRgb rgba)
{
    return QColor::fromRgba(rgba).name(QColor::HexArgb).toStdString();
}

void expectTexels(const QImage& image, const std::vector<Probe>& probes, const char* what)
{
    for (const Probe& p : probes)
        EXPECT_EQ(hex(image.pixel(p.x, p.y)), hex(p.expected)) << what << " at " << p.x << "," << p.y;
}

// PVRTC1 opaque colours: A black, B white, modulation mode in bit 0.
constexpr quint32 BlackWhite = 0xFFFF8000u, BlackWhiteInterpolated = 0xFFFF8001u;

// 16x8 textures of four equal words, so that the upscaled colours are flat and only the
// modulation varies; neighbours across block edges come from the equal words around.
TEST(PvrtcDecoder, twoBppModulationModes)
{
    const QRgb black = qRgba(0, 0, 0, 255), white = qRgba(255, 255, 255, 255);
    struct Case
    {
        const char* name;
        Word word;
        std::vector<Probe> probes;
        PvrtcDecoder::Generation generation = PvrtcDecoder::Pvrtc1;
    } cases[] = {
        {"one bit per texel, row by row", {0x0000FFFFu, BlackWhite},
         {{0, 0, white}, {5, 1, white}, {3, 2, black}, {7, 3, black}, {12, 5, white}, {9, 6, black}}},
        // Stored texels 11 except the first (one bit, 0); the others average four neighbours.
        {"average of four", {0xFFFFFFFCu, BlackWhiteInterpolated},
         {{0, 0, black}, {2, 0, white}, {3, 0, white}, {1, 0, qRgba(191, 191, 191, 255)},
          {0, 1, qRgba(191, 191, 191, 255)}, {7, 0, qRgba(191, 191, 191, 255)}}},
        // Rows 1 and 3 stored 11, rows 0 and 2 stored 00; bit 20 asks for the texels above and
        // below, and bit 21 alone stands for the texel at (4, 2).
        {"average of two above and below", {0xFF10FF01u, BlackWhiteInterpolated},
         {{1, 0, white}, {0, 1, black}, {5, 2, white}, {4, 2, black}}},
        {"average of two beside", {0xFF20FF01u, BlackWhiteInterpolated},
         {{1, 0, black}, {0, 1, white}, {4, 2, white}, {3, 2, qRgba(127, 127, 127, 255)},
          {5, 2, qRgba(127, 127, 127, 255)}}},
        // 2 bpp has no punch-through. Row 1 stored 10 (5/8), row 3 stored 01 (3/8), rows 0 and 2
        // stored 00; (1, 0) averages 0, 0, 3 (row 3 above, wrapping) and 5 eighths.
        {"stored values weigh 0, 3, 5 and 8 eighths", {0x5500AA00u, BlackWhiteInterpolated},
         {{1, 1, qRgba(159, 159, 159, 255)}, {3, 3, qRgba(95, 95, 95, 255)}, {1, 0, qRgba(63, 63, 63, 255)},
          {0, 1, qRgba(95, 95, 95, 255)}}},
        // Rows stored 00, 01, 00 and 10 (the centre texel 00 through bit 21): above and below,
        // then left and right.
        {"values 1 and 2 averaged above and below", {0xAA105501u, BlackWhiteInterpolated},
         {{1, 1, qRgba(95, 95, 95, 255)}, {1, 0, qRgba(127, 127, 127, 255)}, {0, 1, black}, {0, 3, black}}},
        {"values 1 and 2 averaged beside", {0xAA205501u, BlackWhiteInterpolated},
         {{1, 1, qRgba(95, 95, 95, 255)}, {0, 1, qRgba(95, 95, 95, 255)}, {0, 3, qRgba(159, 159, 159, 255)},
          {3, 2, qRgba(127, 127, 127, 255)}, {5, 2, qRgba(127, 127, 127, 255)}}},
        // PVRTC2 (opacity in bit 31) has the same 2 bpp modes: stored 10 is 5/8, (1, 0) averages
        // 8 (the first texel, one bit) and three 5s.
        {"PVRTC2 interpolated", {0xAAAAAAAAu, 0xFFFF0001u},
         {{2, 0, qRgba(159, 159, 159, 255)}, {1, 1, qRgba(159, 159, 159, 255)}, {1, 0, qRgba(191, 191, 191, 255)}},
         PvrtcDecoder::Pvrtc2},
    };
    for (const Case& c : cases) {
        const QImage image = PvrtcDecoder::decode(wordsOf({c.word, c.word, c.word, c.word}), 16, 8, 2, c.generation);
        ASSERT_EQ(image.size(), QSize(16, 8));
        expectTexels(image, c.probes, c.name);
    }
}

// A PVR file from another encoder: four blocks of PVRTC1 2 bpp in interpolated mode, each with
// modulation 0xAAAAAAAA (first texel 11, all other stored texels 10) and opaque black A, white B.
TEST(PvrtcDecoder, readsInterpolatedTwoBppFilesOpaque)
{
    const QString path = TestPaths::dataDir() + QStringLiteral("/pvrtc1-2bpp-interpolated.pvr");
    const QImage image = imageLoader()->read(path, {}).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(image.size(), QSize(16, 8));
    int translucent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            translucent += qAlpha(image.pixel(x, y)) != 255;
    EXPECT_EQ(translucent, 0);
    expectTexels(image, {{2, 0, qRgba(159, 159, 159, 255)}, {1, 0, qRgba(191, 191, 191, 255)}, {0, 0, qRgba(255, 255, 255, 255)}},
                 "file");
}

// Opaque white B everywhere except red B in block (1, 0); all texels show B. The centre of
// each block is its own colour; texel (1, 1) blends the four corner blocks, wrapping around.
// PVRTC1 keeps blocks in Morton order (block (1, 0) is the third word), PVRTC2 row by row.
TEST(PvrtcDecoder, upscalesColoursBetweenBlockCentres)
{
    constexpr quint32 whiteB = 0xFFFF8000u, redB = 0xFC008000u, red2 = 0xFC000000u, white2 = 0xFFFF0000u;
    struct Case
    {
        int bitsPerPixel;
        PvrtcDecoder::Generation generation;
        int width;
        std::vector<quint32> colours;
        std::vector<Probe> probes;
    } cases[] = {
        {4, PvrtcDecoder::Pvrtc1, 8, {whiteB, whiteB, redB, whiteB},
         {{6, 2, qRgba(255, 0, 0, 255)}, {2, 2, qRgba(255, 255, 255, 255)}, {1, 1, qRgba(255, 207, 207, 255)}}},
        {2, PvrtcDecoder::Pvrtc1, 16, {whiteB, whiteB, redB, whiteB},
         {{12, 2, qRgba(255, 0, 0, 255)}, {4, 2, qRgba(255, 255, 255, 255)}, {1, 1, qRgba(255, 183, 183, 255)}}},
        {4, PvrtcDecoder::Pvrtc2, 8, {white2, red2, white2, white2},
         {{6, 2, qRgba(255, 0, 0, 255)}, {2, 2, qRgba(255, 255, 255, 255)}, {1, 1, qRgba(255, 207, 207, 255)}}},
    };
    for (const Case& c : cases) {
        std::vector<Word> words;
        for (quint32 colours : c.colours)
            words.push_back({0xFFFFFFFFu, colours});
        const QImage image = PvrtcDecoder::decode(wordsOf(words), c.width, 8, c.bitsPerPixel, c.generation);
        expectTexels(image, c.probes, c.generation == PvrtcDecoder::Pvrtc1 ? "PVRTC1" : "PVRTC2");
    }
}

// PVRTC2 colours of equal words: one opacity flag for both colours, B's 3-bit alpha padded
// with a one, punch-through texels transparent black, sizes rounded up to whole blocks.
TEST(PvrtcDecoder, pvrtc2ColoursAndSizes)
{
    struct Case
    {
        int bitsPerPixel, width, height;
        Word word;
        QRgb expected;
    } cases[] = {
        {4, 8, 8, {0x00000000u, 0xFFFF0000u}, qRgba(0, 0, 0, 255)},          // A opaque through bit 31
        {4, 8, 8, {0x55555555u, 0xFFFF0000u}, qRgba(95, 95, 95, 255)},       // 3/8 of the way to B
        {4, 8, 8, {0xFFFFFFFFu, 0x7F000000u}, qRgba(255, 0, 0, 255)},        // B alpha 7 of 3 bits: full
        {4, 8, 8, {0x00000000u, 0x00007F00u}, qRgba(255, 0, 0, 238)},        // A alpha 7 of 3 bits
        {4, 8, 8, {0xAAAAAAAAu, 0xFFFF0001u}, qRgba(0, 0, 0, 0)},            // punch-through
        {4, 5, 3, {0x55555555u, 0xFFFF0000u}, qRgba(95, 95, 95, 255)},       // 2x1 blocks
        {2, 9, 5, {0xFFFFFFFFu, 0xFFFF0000u}, qRgba(255, 255, 255, 255)},    // 2x2 blocks of 8x4
    };
    for (const Case& c : cases) {
        const int blocks = ((c.width + 16 / c.bitsPerPixel - 1) / (16 / c.bitsPerPixel)) * ((c.height + 3) / 4);
        const QByteArray data = wordsOf(std::vector<Word>(size_t(blocks), c.word));
        ASSERT_EQ(PvrtcDecoder::levelSize(c.width, c.height, c.bitsPerPixel, PvrtcDecoder::Pvrtc2), data.size());
        const QImage image = PvrtcDecoder::decode(data, c.width, c.height, c.bitsPerPixel, PvrtcDecoder::Pvrtc2);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        for (const QPoint& at : {QPoint(0, 0), QPoint(c.width - 1, c.height - 1)})
            EXPECT_EQ(hex(image.pixel(at)), hex(c.expected)) << std::hex << c.word.colours;
    }
}

// Opaque words with B red (hard-transition flag set), green, blue and white, all texels B.
// The flag of the first block covers the texels between the four block centres: each shows
// its own block's colour unblended. Outside it colours blend as usual.
TEST(PvrtcDecoder, pvrtc2HardTransitionStopsTheUpscaling)
{
    const std::vector<Word> words = {
        {0xFFFFFFFFu, 0xFC008000u}, {0xFFFFFFFFu, 0x83E00000u}, {0xFFFFFFFFu, 0x801F0000u}, {0xFFFFFFFFu, 0xFFFF0000u}};
    const QRgb red = qRgba(255, 0, 0, 255), green = qRgba(0, 255, 0, 255), blue = qRgba(0, 0, 255, 255),
               white = qRgba(255, 255, 255, 255);
    expectTexels(PvrtcDecoder::decode(wordsOf(words), 8, 8, 4, PvrtcDecoder::Pvrtc2),
                 {{2, 2, red}, {5, 2, green}, {2, 5, blue}, {5, 5, white}, {1, 1, qRgba(159, 63, 63, 255)},
                  {6, 3, qRgba(63, 255, 63, 255)}},
                 "4 bpp");
    expectTexels(PvrtcDecoder::decode(wordsOf(words), 16, 8, 2, PvrtcDecoder::Pvrtc2),
                 {{4, 2, red}, {11, 2, green}, {4, 5, blue}, {11, 5, white}, {12, 2, green}}, "2 bpp");
}

// PVRTC2 4 bpp words P, Q, R, S (row by row) whose colours differ in one channel each:
// A = 8 and B = 16 of 5 bits (66 and 132 of 8). P carries the hard-transition flag and all
// are in punch-through mode, so the texels between their centres pick from the palette of
// their eight colours by place and modulation value (P: 3, Q: 2, R: 1, S: 0).
TEST(PvrtcDecoder, pvrtc2LocalPalette)
{
    const quint32 p = 0xC000A001u, q = 0x82000101u, r = 0x80100009u, s = 0xC2002101u;
    const QRgb aP = qRgba(66, 0, 0, 255), bP = qRgba(132, 0, 0, 255), aQ = qRgba(0, 66, 0, 255),
               bQ = qRgba(0, 132, 0, 255), bR = qRgba(0, 0, 132, 255), aS = qRgba(66, 66, 0, 255),
               bS = qRgba(132, 132, 0, 255);
    const auto decode = [&](quint32 modulationP) {
        return PvrtcDecoder::decode(wordsOf({{modulationP, p}, {0xAAAAAAAAu, q}, {0x55555555u, r}, {0, s}}), 8, 8, 4,
                                    PvrtcDecoder::Pvrtc2);
    };
    expectTexels(decode(0xFFFFFFFFu),
                 {{2, 2, bP}, {3, 2, bQ}, {2, 3, bR}, {3, 3, bR}, {4, 2, aQ}, {5, 3, aQ}, {2, 4, bP}, {3, 5, bS},
                  {4, 4, aP}, {5, 5, aS}, {5, 4, aS}},
                 "palette");
    // The region's first texel blends P's colours: 1 is 3/8 of the way from A to B.
    expectTexels(decode(0x55555555u), {{2, 2, qRgba(90, 0, 0, 255)}, {3, 2, bP}}, "first texel");
}

TEST(PvrtcDecoder, readsPvrtc2FilesOfAnySize)
{
    QTemporaryDir dir;
    PvrTextureData texture;
    texture.pixelFormat = PvrPixelFormat::Pvrtc2_4bpp;
    texture.width = 5;
    texture.height = 3;
    texture.data = wordsOf({{0x55555555u, 0xFFFF0000u}, {0x55555555u, 0xFFFF0000u}});
    const QString path = dir.filePath("t.pvr");
    TextureTestSupport::writeBytes(path, PvrV3File::serialize(texture));
    const QImage image = imageLoader()->read(path, {});
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(hex(image.pixel(4, 2)), hex(qRgb(95, 95, 95)));
    texture.data.chop(1);
    TextureTestSupport::writeBytes(path, PvrV3File::serialize(texture));
    EXPECT_EQ(TextureTestSupport::shownErrorOf([&] { imageLoader()->read(path, {}); }),
              path + ": the file is truncated: the data ends after 67 bytes, the header declares 68");
}

TEST(PvrtcDecoder, refusesSizesThatDoNotFit)
{
    const QByteArray eight = wordsOf(std::vector<Word>(4, {0, BlackWhite}));
    EXPECT_NO_THROW(PvrtcDecoder::decode(eight, 4, 2, 4, PvrtcDecoder::Pvrtc1));  // stored as 8x8
    EXPECT_THROW(PvrtcDecoder::decode(eight, 12, 8, 4, PvrtcDecoder::Pvrtc1), Error);
    EXPECT_THROW(PvrtcDecoder::decode(eight, 16, 8, 4, PvrtcDecoder::Pvrtc1), Error);
    EXPECT_THROW(PvrtcDecoder::decode(eight, 0, 8, 4, PvrtcDecoder::Pvrtc2), Error);
    EXPECT_THROW(PvrtcDecoder::decode(eight, 8, 8, 3, PvrtcDecoder::Pvrtc2), Error);
}

} // namespace
