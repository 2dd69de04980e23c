#include "PngOptimizer.h"

#include "ParallelDeflate.h"
#include "ParallelRunner.h"

// lodepng decodes and re-encodes the PNG; Debian ships it without source, so our deflate
// and the cancel checks reach its encoder through custom_deflate only.
#include <lodepng.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>

namespace ZopfliOnSteroids {

namespace {

constexpr int StrategyCount = 9;
constexpr int QuickStrategyCount = 8;
constexpr uint64_t QuickTrialMemoryBudget = 838860800;
const char* const strategyNames[StrategyCount] = {"zero", "one", "two", "three", "four",
                                                  "minimum sum", "entropy", "predefined", "brute force"};

bool cancelled(const ZopfliPNGOptions& options)
{
    return options.cancel && options.cancel();
}

// lodepng allocates with malloc and frees what a custom deflate returns with free.
unsigned handOver(const std::vector<unsigned char>& bytes, unsigned char** out, size_t* outSize)
{
    auto* buffer = static_cast<unsigned char*>(std::malloc(std::max<size_t>(bytes.size(), 1)));
    if (!buffer)
        return PngOptimizeOutOfMemory;
    // A cancelled deflate hands over nothing, and memcpy may not be given a null source.
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    std::free(*out);
    *out = buffer;
    *outSize = bytes.size();
    return 0;
}

// The encoder's deflate in the final trials. A cancel leaves the stream incomplete and the
// trial's own checks discard it, so success is reported either way.
unsigned zopfliDeflateForPng(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                             const LodePNGCompressSettings* settings)
{
    const auto& options = *static_cast<const ZopfliPNGOptions*>(settings->custom_context);
    ZopfliOptions zopfli;
    ZopfliInitOptions(&zopfli);
    zopfli.verbose = options.verbose ? 1 : 0;
    zopfli.numiterations = inSize > 199999 ? options.numIterationsLarge : options.numIterations;
    try {
        std::optional<ParallelRunner> runner;
        if (options.threadPool || options.cancel)
            runner.emplace(options.threadPool, ParallelRunner::NoLimit, options.cancel);
        std::vector<unsigned char> bytes(*out, *out + *outSize);
        unsigned char bitPosition = 0;
        deflate(zopfli, runner ? &runner->hooks() : nullptr, 2, true, in, inSize, &bitPosition, &bytes);
        return handOver(bytes, out, outSize);
    } catch (const std::bad_alloc&) {
        return PngOptimizeOutOfMemory;
    }
}

// The encoder's own deflate, asked for a cancel before and after. lodepng turns any failure
// into its own code; whether it was a cancel is read from the latch.
unsigned cancellableDeflate(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                            const LodePNGCompressSettings* settings)
{
    const auto& options = *static_cast<const ZopfliPNGOptions*>(settings->custom_context);
    if (cancelled(options))
        return PngOptimizeCancelled;
    LodePNGCompressSettings plain = *settings;
    plain.custom_deflate = nullptr;
    plain.custom_context = nullptr;
    const unsigned error = lodepng_deflate(out, outSize, in, inSize, &plain);
    if (!error && cancelled(options))
        return PngOptimizeCancelled;
    return error;
}

struct Chunk
{
    std::string name;
    size_t offset;  // of the length field
    size_t size;    // length, name, data and CRC
};

std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = (size_t(png[at]) << 24) | (size_t(png[at + 1]) << 16) | (size_t(png[at + 2]) << 8) |
                              size_t(png[at + 3]);
        if (length > png.size() - at - 12)
            break;
        chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), at, length + 12});
        at += length + 12;
    }
    return chunks;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Copies the kept chunks of the input into the result, each into the same zone (before
// PLTE, between PLTE and IDAT, after IDAT) in which the input has it.
void keepChunks(const std::vector<uint8_t>& input, const std::vector<std::string>& names, std::vector<uint8_t>* png)
{
    std::vector<uint8_t> zones[3];
    int zone = 0;
    for (const Chunk& chunk : chunksOf(input)) {
        if (chunk.name == "PLTE")
            zone = std::max(zone, 1);
        else if (chunk.name == "IDAT")
            zone = 2;
        else if (contains(names, chunk.name))
            zones[zone].insert(zones[zone].end(), input.begin() + long(chunk.offset),
                               input.begin() + long(chunk.offset + chunk.size));
    }
    size_t before[3] = {0, 0, 0};
    for (const Chunk& chunk : chunksOf(*png)) {
        if (chunk.name == "PLTE" && !before[0])
            before[0] = chunk.offset;
        else if (chunk.name == "IDAT") {
            if (!before[0])
                before[0] = chunk.offset;
            if (!before[1])
                before[1] = chunk.offset;
        } else if (chunk.name == "IEND" && !before[2])
            before[2] = chunk.offset;
    }
    for (int z = 2; z >= 0; --z) {
        if (before[z] && !zones[z].empty())
            png->insert(png->begin() + long(before[z]), zones[z].begin(), zones[z].end());
    }
}

// The filter type of every scanline of a non-interlaced PNG; empty when they cannot be read.
std::vector<unsigned char> filterTypesOf(const std::vector<uint8_t>& png)
{
    unsigned width = 0, height = 0;
    lodepng::State state;
    if (lodepng_inspect(&width, &height, &state, png.data(), png.size()) || state.info_png.interlace_method != 0)
        return {};
    std::vector<unsigned char> compressed;
    for (const Chunk& chunk : chunksOf(png)) {
        if (chunk.name == "IDAT")
            compressed.insert(compressed.end(), png.begin() + long(chunk.offset + 8),
                              png.begin() + long(chunk.offset + chunk.size - 4));
    }
    const uint64_t lineBytes = (uint64_t(width) * lodepng_get_bpp(&state.info_png.color) + 7) / 8;
    std::vector<unsigned char> raw(size_t((lineBytes + 1) * height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, compressed.data(), uLong(compressed.size())) != Z_OK || rawSize != raw.size())
        return {};
    std::vector<unsigned char> types(height);
    for (unsigned y = 0; y < height; ++y)
        types[y] = raw[size_t(y * (lineBytes + 1))];
    return types;
}

unsigned colorIndex(const unsigned char* rgba)
{
    return rgba[0] + 256u * rgba[1] + 65536u * rgba[2] + 16777216u * rgba[3];
}

// Up to 257 distinct colours; with transparentAsOne every fully transparent pixel is one colour.
std::set<unsigned> countColors(const unsigned char* image, size_t pixels, bool transparentAsOne)
{
    std::set<unsigned> colors;
    for (size_t i = 0; i < pixels && colors.size() <= 256; ++i)
        colors.insert(transparentAsOne && image[i * 4 + 3] == 0 ? 0u : colorIndex(&image[i * 4]));
    return colors;
}

// Fully transparent pixels take one colour (kept usable as a colour key or palette entry),
// or else the colour of the pixel before them, which filters well.
void uniformTransparentColors(lodepng::State* input, unsigned char* image, size_t pixels)
{
    bool key = true;
    for (size_t i = 0; i < pixels && key; ++i)
        key = image[i * 4 + 3] == 0 || image[i * 4 + 3] == 255;
    const bool palette = countColors(image, pixels, true).size() <= 256;
    unsigned char r = 0, g = 0, b = 0;
    if (key || palette) {
        for (size_t i = 0; i < pixels; ++i) {
            if (image[i * 4 + 3] == 0) {
                r = image[i * 4];
                g = image[i * 4 + 1];
                b = image[i * 4 + 2];
                break;
            }
        }
    }
    for (size_t i = 0; i < pixels; ++i) {
        unsigned char* p = &image[i * 4];
        if (p[3] == 0) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        } else if (!key && !palette) {
            r = p[0];
            g = p[1];
            b = p[2];
        }
    }
    LodePNGColorMode& color = input->info_png.color;
    if (!palette || color.palettesize == 0)
        return;
    const std::set<unsigned> used = countColors(image, pixels, false);
    if (used.size() >= color.palettesize)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < color.palettesize; ++i) {
        if (used.count(colorIndex(&color.palette[i * 4]))) {
            std::memmove(&color.palette[kept * 4], &color.palette[i * 4], 4);
            ++kept;
        }
    }
    color.palettesize = kept;
}

struct DecodedInput
{
    const std::vector<uint8_t>* png = nullptr;
    std::vector<unsigned char> image;
    unsigned width = 0;
    unsigned height = 0;
    lodepng::State state;  // the decoder's view of the input
    bool bit16 = false;
    bool keepColorType = false;
};

void printEncodingError(unsigned error)
{
    std::printf("Encoding error %u: %s\n", error, lodepng_error_text(error));
}

unsigned tryFilterStrategy(const DecodedInput& input, FilterStrategy strategy, bool allowZopfli, unsigned windowSize,
                           const ZopfliPNGOptions& options, std::vector<unsigned char>* out)
{
    lodepng::State state;
    state.encoder.zlibsettings.windowsize = windowSize;
    if (allowZopfli && options.useZopfli) {
        state.encoder.zlibsettings.custom_deflate = zopfliDeflateForPng;
        state.encoder.zlibsettings.custom_context = &options;
    } else if (options.cancel) {
        state.encoder.zlibsettings.custom_deflate = cancellableDeflate;
        state.encoder.zlibsettings.custom_context = &options;
    }
    const LodePNGColorMode& inputColor = input.state.info_png.color;
    if (input.keepColorType) {
        state.encoder.auto_convert = 0;
        lodepng_color_mode_copy(&state.info_png.color, &inputColor);
    }
    if (inputColor.colortype == LCT_PALETTE) {
        // the input's palette order, which the palette fallback below compares against
        lodepng_color_mode_copy(&state.info_raw, &inputColor);
        state.info_raw.colortype = LCT_RGBA;
        state.info_raw.bitdepth = 8;
    }
    if (input.bit16)
        state.info_raw.bitdepth = 16;
    state.encoder.filter_palette_zero = 0;

    std::vector<unsigned char> filters;
    switch (strategy) {
    case StrategyZero:
        state.encoder.filter_strategy = LFS_ZERO;
        break;
    case StrategyMinSum:
        state.encoder.filter_strategy = LFS_MINSUM;
        break;
    case StrategyEntropy:
        state.encoder.filter_strategy = LFS_ENTROPY;
        break;
    case StrategyBruteForce:
        state.encoder.filter_strategy = LFS_BRUTE_FORCE;
        break;
    case StrategyPredefined:
        filters = filterTypesOf(*input.png);
        if (filters.size() != input.height)
            return 1;
        state.encoder.filter_strategy = LFS_PREDEFINED;
        state.encoder.predefined_filters = filters.data();
        break;
    default:
        filters.assign(input.height, static_cast<unsigned char>(strategy));
        state.encoder.filter_strategy = LFS_PREDEFINED;
        state.encoder.predefined_filters = filters.data();
        break;
    }
    state.encoder.add_id = 0;
    state.encoder.text_compression = 1;

    unsigned error = lodepng::encode(*out, input.image, input.width, input.height, state);
    if (error) {
        if (cancelled(options))
            return PngOptimizeCancelled;
        printEncodingError(error);
        return error;
    }
    if (out->size() < 4096 && !input.keepColorType) {
        if (cancelled(options))
            return PngOptimizeCancelled;
        unsigned w = 0, h = 0;
        lodepng::State written;
        lodepng_inspect(&w, &h, &written, out->data(), out->size());
        if (written.info_png.color.colortype == LCT_PALETTE) {
            // Tiny images may be smaller without the palette's overhead.
            LodePNGColorStats stats;
            lodepng_color_stats_init(&stats);
            lodepng_compute_color_stats(&stats, input.image.data(), input.width, input.height, &state.info_raw);
            if (uint64_t(input.width) * input.height <= 16 && stats.key)
                stats.alpha = 1;
            state.encoder.auto_convert = 0;
            state.info_png.color.colortype = stats.alpha ? LCT_RGBA : LCT_RGB;
            state.info_png.color.bitdepth = 8;
            state.info_png.color.key_defined = stats.key && !stats.alpha ? 1 : 0;
            if (state.info_png.color.key_defined) {
                state.info_png.color.key_r = stats.key_r & 255u;
                state.info_png.color.key_g = stats.key_g & 255u;
                state.info_png.color.key_b = stats.key_b & 255u;
            }
            std::vector<unsigned char> withoutPalette;
            error = lodepng::encode(withoutPalette, input.image, input.width, input.height, state);
            if (error) {
                if (cancelled(options))
                    return PngOptimizeCancelled;
                printEncodingError(error);
                return error;
            }
            if (withoutPalette.size() < out->size())
                out->swap(withoutPalette);
        }
    }
    return cancelled(options) ? PngOptimizeCancelled : 0;
}

// Quick trials of strategies 0..7 with the encoder's own deflate; leaves the winner enabled.
unsigned pickFilterStrategy(const DecodedInput& input, const ZopfliPNGOptions& options, bool* enabled)
{
    constexpr unsigned QuickWindow = 8192;
    unsigned codes[QuickStrategyCount] = {};
    size_t sizes[QuickStrategyCount] = {};
    auto trial = [&](size_t i) {
        if (cancelled(options)) {
            codes[i] = PngOptimizeCancelled;
            return;
        }
        try {
            std::vector<unsigned char> out;
            codes[i] = tryFilterStrategy(input, FilterStrategy(i), false, QuickWindow, options, &out);
            sizes[i] = out.size();
        } catch (const std::bad_alloc&) {
            codes[i] = PngOptimizeOutOfMemory;
        }
    };
    if (options.threadPool) {
        // Each trial holds about three copies of the raw image.
        const uint64_t bytesPerPixel = input.bit16 ? 8 : 4;
        const uint64_t perTrial =
            std::max<uint64_t>(1, 3 * uint64_t(input.height) * (uint64_t(input.width) * bytesPerPixel + 1));
        const size_t limit = size_t(std::clamp<uint64_t>(QuickTrialMemoryBudget / perTrial, 1, QuickStrategyCount));
        ParallelRunner runner(options.threadPool, limit, {});
        forEachIndex(&runner.hooks(), QuickStrategyCount, trial);
        for (unsigned code : codes) {
            if (code)
                return code;
        }
    } else {
        for (size_t i = 0; i < QuickStrategyCount; ++i) {
            trial(i);
            if (codes[i])
                return codes[i];
        }
    }
    int best = 0;
    for (int i = 1; i < QuickStrategyCount; ++i) {
        if (sizes[i] < sizes[best])
            best = i;
    }
    for (int i = 0; i < QuickStrategyCount; ++i)
        enabled[i] = i == best;
    return 0;
}

// *decoded tells whether the input could be decoded; a decoding error is returned as it is.
unsigned optimize(const std::vector<uint8_t>& png, const ZopfliPNGOptions& options, bool verbose,
                  std::vector<uint8_t>* result, bool* decoded)
{
    bool enabled[StrategyCount] = {};
    for (FilterStrategy strategy : options.filterStrategies) {
        if (strategy >= 0 && strategy < StrategyCount)
            enabled[strategy] = true;
    }

    DecodedInput input;
    input.png = &png;
    unsigned error = lodepng::decode(input.image, input.width, input.height, input.state, png);
    input.keepColorType = options.keepColorType;
    if (!options.keepChunks.empty()) {
        for (const Chunk& chunk : chunksOf(png)) {
            if ((chunk.name == "bKGD" || chunk.name == "sBIT") && contains(options.keepChunks, chunk.name)) {
                if (!input.keepColorType && verbose)
                    std::printf("Forced to keep original color type due to keeping bKGD or sBIT chunk.\n");
                input.keepColorType = true;
            }
        }
    }
    if (error) {
        if (verbose) {
            if (error == 1)
                std::printf("Decoding error\n");
            else
                std::printf("Decoding error %u: %s\n", error, lodepng_error_text(error));
        }
        return error;
    }
    *decoded = true;
    if (input.state.info_png.color.bitdepth == 16 && (input.keepColorType || !options.lossy8Bit)) {
        input.image.clear();
        error = lodepng::decode(input.image, input.width, input.height, png, LCT_RGBA, 16);
        input.bit16 = true;
    }
    if (!error && options.lossyTransparent && !input.bit16)
        uniformTransparentColors(&input.state, input.image.data(), size_t(input.width) * input.height);
    if (!error && options.autoFilterStrategy)
        error = pickFilterStrategy(input, options, enabled);
    if (error)
        return error;

    bool produced = false;
    for (int i = 0; i < StrategyCount; ++i) {
        if (!enabled[i])
            continue;
        if (cancelled(options))
            return PngOptimizeCancelled;
        std::vector<unsigned char> candidate;
        const unsigned code = tryFilterStrategy(input, FilterStrategy(i), true, 32768, options, &candidate);
        if (code) {
            error = code;
            continue;
        }
        if (verbose)
            std::printf("Filter strategy %s: %d bytes\n", strategyNames[i], int(candidate.size()));
        if (!produced || candidate.size() < result->size()) {
            result->swap(candidate);
            produced = true;
        }
    }
    // A failed later strategy keeps the valid result of an earlier one.
    if (produced)
        error = 0;
    if (produced && !options.keepChunks.empty())
        keepChunks(png, options.keepChunks, result);
    return error;
}

} // namespace

ZopfliPNGOptions WithLatchedCancel(const ZopfliPNGOptions& options)
{
    ZopfliPNGOptions latched = options;
    if (options.cancel) {
        auto flag = std::make_shared<std::atomic<bool>>(false);
        latched.cancel = [caller = options.cancel, flag] {
            if (!*flag && caller())
                *flag = true;
            return flag->load();
        };
    }
    return latched;
}

unsigned optimizePng(const std::vector<uint8_t>& png, const ZopfliPNGOptions& options, bool verbose,
                     std::vector<uint8_t>* result)
{
    const ZopfliPNGOptions latched = WithLatchedCancel(options);
    unsigned code = 0;
    bool decoded = false;
    try {
        code = optimize(png, latched, verbose, result, &decoded);
    } catch (const std::bad_alloc&) {
        code = PngOptimizeOutOfMemory;
    }
    if (decoded && cancelled(latched))
        code = PngOptimizeCancelled;
    return code;
}

} // namespace ZopfliOnSteroids
