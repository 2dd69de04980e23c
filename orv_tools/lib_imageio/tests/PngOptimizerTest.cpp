/*
 * Runs optimizePng on small generated images and two real textures, and judges the results with
 * outside programs as well as in memory. Images become PNG bytes through the library's in-memory
 * encoder and are saved to a temporary directory where compare, pngcheck or zopflipng has to see
 * them. The other tests compare return codes and bytes directly: pooled against unpooled runs,
 * ties between strategies, cancellation, kept chunks and a truncated input. Iteration counts stay
 * at one or two, except in the long cancellation test, which needs a slow run.
 */
#include "PNGLoaderPlugin.h"
#include "PngOptimizer.h"
#include "TestImages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <lodepng.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace ZopfliOnSteroids;

namespace {

std::vector<uint8_t> pngOf(const QImage& image)
{
    const QByteArray bytes = QtUniversalImageLoader::encodePngToBytes(QStringLiteral("test.png"), image);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QString save(const QTemporaryDir& dir, const QString& name, const std::vector<uint8_t>& png)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
    return file.fileName();
}

std::vector<uint8_t> load(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Both counts are set because zopfli's PNG code picks between them by the size of the image; with
// just one set, a big image would run at the default count.
ZopfliPNGOptions quickOptions(int iterations)
{
    ZopfliPNGOptions options;
    options.numIterations = iterations;
    options.numIterationsLarge = iterations;
    return options;
}

// Flat regions with hard edges, as packed sheets have.
QImage flatImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // Each cell of 17 by 23 pixels has one colour. Pixel (20, 0) lies in column cell 1, and 1 % 3
    // is not 0, so it becomes opaque (40, 90, 200); pixel (0, 0) gives 0 and is fully transparent.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x / 17 + y / 23) % 3 ? qRgba(40 * (x / 17 % 5), 90, 200, 255) : qRgba(0, 0, 0, 0));
    return image;
}

// The optimiser's output against the input's pixels (ImageMagick), pngcheck and zopflipng
// with the same iterations and kept pHYs.
void expectSamePixelsAndNoLargerThanZopflipng(const QImage& image)
{
    QTemporaryDir dir;
    // A texture that is missing or cannot be decoded fails here rather than being skipped. The
    // assertion leaves this helper, not the test that called it, so later images are still
    // checked.
    ASSERT_FALSE(image.isNull());
    const std::vector<uint8_t> input = pngOf(image);
    const QString inputPath = save(dir, QStringLiteral("in.png"), input);
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    ZopfliPNGOptions options = quickOptions(1);
    // The zopflipng run below keeps the same chunk, so neither file gets smaller by dropping it.
    options.keepChunks = {"pHYs"};
    options.threadPool = &pool;
    std::vector<uint8_t> result;
    ASSERT_EQ(optimizePng(input, options, false, &result), 0u);
    const QString outputPath = save(dir, QStringLiteral("out.png"), result);

    // compare exits with 0 when no pixel differs, so the exit code is the verdict.
    EXPECT_EQ(TestImages::runProgram("compare", {"-metric", "AE", inputPath, outputPath, "null:"}), 0);
    EXPECT_EQ(TestImages::magickPixels(outputPath), TestImages::magickPixels(inputPath));
    EXPECT_EQ(TestImages::runProgram("pngcheck", {"-q", outputPath}), 0);
    const QByteArray bytes(reinterpret_cast<const char*>(result.data()), qsizetype(result.size()));
    EXPECT_TRUE(TestImages::pngChunks(bytes).contains("pHYs"));
    const QString reference = dir.filePath(QStringLiteral("zopflipng.png"));
    ASSERT_EQ(TestImages::runProgram("zopflipng", {"-y", "--iterations=1", "--keepchunks=pHYs", inputPath, reference}), 0);
    EXPECT_LE(result.size(), load(reference).size());
}

TEST(PngOptimizer, realTexturesKeepTheirPixelsAndBeatZopflipng)
{
    const QString textures = QStringLiteral("/usr/share/assimp/models/OBJ/");
    for (const char* name : {"SpiderTex.jpg", "engineflare1.jpg"}) {
        SCOPED_TRACE(name);
        expectSamePixelsAndNoLargerThanZopflipng(QImage(textures + name));
    }
}

TEST(PngOptimizer, generatedImagesKeepTheirPixelsAndBeatZopflipng)
{
    expectSamePixelsAndNoLargerThanZopflipng(TestImages::pattern(120, 90, QImage::Format_ARGB32));
    expectSamePixelsAndNoLargerThanZopflipng(flatImage(160));
}

TEST(PngOptimizer, poolChangesNothingButTheTime)
{
    const std::vector<uint8_t> input = pngOf(TestImages::pattern(64, 48, QImage::Format_ARGB32, 5));
    std::vector<uint8_t> alone, pooled;
    // The run without a pool is the reference. Comparing whole files, not sizes, also catches a
    // winner that depends on which thread finishes first.
    ASSERT_EQ(optimizePng(input, quickOptions(2), false, &alone), 0u);
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    ZopfliPNGOptions options = quickOptions(2);
    options.threadPool = &pool;
    ASSERT_EQ(optimizePng(input, options, false, &pooled), 0u);
    EXPECT_EQ(pooled, alone);
}

TEST(PngOptimizer, equalSizesKeepTheLowerStrategy)
{
    // One pixel: every filter type compresses to the same size, only the filter byte differs.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(qRgb(10, 20, 30));
    const std::vector<uint8_t> input = pngOf(pixel);
    auto optimised = [&](std::vector<FilterStrategy> strategies) {
        ZopfliPNGOptions options = quickOptions(1);
        // With the automatic choice off, the list given by the caller decides which strategies are
        // tried.
        options.autoFilterStrategy = false;
        options.filterStrategies = strategies;
        std::vector<uint8_t> result;
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_EQ(optimizePng(input, options, false, &result), 0u);
        return result;
    };
    const std::vector<uint8_t> zero = optimised({StrategyZero});
    // Proves that the two strategies give different bytes; without this the next check would pass
    // whichever of them won.
    EXPECT_NE(optimised({StrategyOne}), zero);
    // StrategyOne comes first in the list, so getting the StrategyZero bytes shows that a tie is
    // not settled by list position.
    EXPECT_EQ(optimised({StrategyOne, StrategyZero}), zero);
}

TEST(PngOptimizer, cancelAnywhereEndsWithCancelledAndIsLatched)
{
    const std::vector<uint8_t> input = pngOf(TestImages::pattern(64, 64, QImage::Format_ARGB32, 2));
    // Without a pool the checks come in the same order every run, so every one of them can be
    // the first to answer true; on a pool their number varies with the scheduling.
    auto run = [&](int answerAt, int* callsAfterTrue) {
        std::atomic<int> calls{0};
        std::atomic<int> late{0};
        ZopfliPNGOptions options = quickOptions(1);
        options.cancel = [&] {
            // With answerAt 2, call 1 returns false and call 2 returns true; a third call would
            // raise late to 1, which means the optimiser asked again after being told to stop.
            const int call = ++calls;
            if (call > answerAt)
                ++late;
            return call >= answerAt;
        };
        std::vector<uint8_t> result;
        const unsigned code = optimizePng(input, options, false, &result);
        *callsAfterTrue = late;
        return std::make_pair(code, calls.load());
    };
    int unused = 0;
    // An answerAt far above the number of checks never cancels, so this run counts the checks that
    // the loop below picks from.
    const auto [code, calls] = run(1 << 30, &unused);
    ASSERT_EQ(code, 0u);
    // from the first check up to the final one
    for (int answerAt : {1, 2, calls / 2, calls - 1, calls}) {
        SCOPED_TRACE(answerAt);
        // Starts at a value the expectation rejects, so a run that failed to store its count would
        // be noticed.
        int callsAfterTrue = -1;
        EXPECT_EQ(run(answerAt, &callsAfterTrue).first, PngOptimizeCancelled);
        EXPECT_EQ(callsAfterTrue, 0);
    }
}

TEST(PngOptimizer, cancelDuringALongRunReturnsSoon)
{
    const std::vector<uint8_t> input = pngOf(TestImages::pattern(512, 256, QImage::Format_ARGB32, 3));
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QElapsedTimer clock;
    ZopfliPNGOptions options;
    options.threadPool = &pool;
    // The answer stays true once 300 ms have passed. The callback only reads the clock, which is
    // started before the optimiser and not touched while it runs.
    options.cancel = [&] { return clock.isValid() && clock.elapsed() > 300; };
    clock.start();
    std::vector<uint8_t> result;
    EXPECT_EQ(optimizePng(input, options, false, &result), PngOptimizeCancelled);
    // zopfli's LZ77 pass over one block cannot be interrupted; everything else stops at once
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(PngOptimizer, colourTypeAndKeptChunks)
{
    // 16-bit input, bKGD kept: the colour type stays; without lossy8Bit the depth stays 16.
    std::vector<unsigned char> pixels(8 * 8 * 8);
    // 512 bytes are 8 x 8 pixels of four 16-bit channels. The two bytes of a sample differ (the
    // first is 0, 37), so the depth cannot be halved without loss.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    lodepng::State state;
    state.info_raw.bitdepth = 16;
    state.info_png.color.colortype = LCT_RGBA;
    state.info_png.color.bitdepth = 16;
    // Keeps lodepng from choosing a smaller colour type itself, so the input really has the 16-bit
    // RGBA set above.
    state.encoder.auto_convert = 0;
    state.info_png.background_defined = 1;
    state.info_png.background_r = 1000;
    state.info_png.phys_defined = 1;
    state.info_png.phys_x = state.info_png.phys_y = 2835;
    state.info_png.phys_unit = 1;
    std::vector<unsigned char> input;
    ASSERT_EQ(lodepng::encode(input, pixels, 8, 8, state), 0u);

    struct Case
    {
        // The first row allows lossy 8-bit output and still expects 16, because the kept bKGD
        // holds the colour type. It also names pHYs before bKGD while the file has them the other
        // way round, so the order does not follow this list.
        std::vector<std::string> keep;
        bool lossy8Bit;
        unsigned bitDepth;
        QStringList chunks;
    } cases[] = {
        {{"pHYs", "bKGD"}, true, 16, {"IHDR", "bKGD", "pHYs", "IDAT", "IEND"}},
        {{}, false, 16, {"IHDR", "IDAT", "IEND"}},
        {{}, true, 8, {"IHDR", "IDAT", "IEND"}},
    };
    for (const Case& c : cases) {
        ZopfliPNGOptions options = quickOptions(1);
        options.keepChunks = c.keep;
        options.lossy8Bit = c.lossy8Bit;
        std::vector<uint8_t> result;
        ASSERT_EQ(optimizePng(input, options, false, &result), 0u);
        unsigned w = 0, h = 0;
        lodepng::State written;
        ASSERT_EQ(lodepng_inspect(&w, &h, &written, result.data(), result.size()), 0u);
        EXPECT_EQ(written.info_png.color.bitdepth, c.bitDepth);
        const QStringList chunks =
            TestImages::pngChunks(QByteArray(reinterpret_cast<const char*>(result.data()), qsizetype(result.size())));
        EXPECT_EQ(chunks, c.chunks);
    }
}

TEST(PngOptimizer, brokenInputGivesTheDecoderCode)
{
    std::vector<uint8_t> input = pngOf(flatImage(16));
    input.resize(input.size() / 2);
    // Filled beforehand to show that a failed run leaves the caller's vector as it was.
    std::vector<uint8_t> result{1, 2, 3};
    EXPECT_NE(optimizePng(input, quickOptions(1), false, &result), 0u);
    EXPECT_EQ(result, (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
