// PVRTC encoding at the best quality (7) of real, opaque textures from assimp-testmodels, in
// every mode: time, and the PSNR of the colour channels as our decoder reads the texture back.
#include "PvrTexLibWrapper/PvrtcDecoder.h"
#include "PvrTexLibWrapper/PvrtcEncoder.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace QtUniversalImageLoader;

namespace {

constexpr int Quality = 7;

const char* const textures[] = {"Collada/Collada_Sample.jpg", "IQM/Body.jpg", "IQM/Head.jpg", "MS3D/jeep1.jpg",
                                "Collada/duckCM.tga"};

struct Mode
{
    const char* name;
    int bitsPerPixel;
    PvrtcDecoder::Generation generation;
    // Goes to the encoder only; decode takes no such flag.
    bool withAlpha;
};

// PVRTC2 has one format per bit rate, with or without alpha, hence a single row for each.
const Mode modes[] = {{"PVRTC1_2bpp_RGB", 2, PvrtcDecoder::Pvrtc1, false}, {"PVRTC1_2bpp_RGBA", 2, PvrtcDecoder::Pvrtc1, true},
                      {"PVRTC1_4bpp_RGB", 4, PvrtcDecoder::Pvrtc1, false}, {"PVRTC1_4bpp_RGBA", 4, PvrtcDecoder::Pvrtc1, true},
                      {"PVRTC2_2bpp", 2, PvrtcDecoder::Pvrtc2, true},      {"PVRTC2_4bpp", 4, PvrtcDecoder::Pvrtc2, true}};

// Both images need four bytes per pixel with alpha last, and b must be at least as large as a,
// whose size sets the loops. If every colour byte is off by 5, mse is 25 and the result 10 *
// log10(65025 / 25), about 34.15 dB.
double colourPsnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < a.width() * 4; ++i)
            if (i % 4 < 3) {
                const double d = double(a.constScanLine(y)[i]) - b.constScanLine(y)[i];
                sum += d * d;
            }
    const double mse = sum / (double(a.width()) * a.height() * 3);
    // Identical images would divide by zero; 99 keeps the counter finite.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

void encode(benchmark::State& state, const char* texture, Mode mode)
{
    // RGBA8888 fixes the byte order that colourPsnr relies on. A failed load stays null through
    // the conversion, so one check below is enough.
    const QImage image =
        QImage(QStringLiteral("/usr/share/assimp/models/") + texture).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) {
        state.SkipWithError("assimp-testmodels is not installed");
        return;
    }
    // Outlives the loop so that the last result can be decoded outside the timed part.
    QByteArray words;
    for (auto _ : state)
        words = PvrtcEncoder::encode(image, mode.bitsPerPixel, mode.generation, mode.withAlpha, Quality);
    const QImage back = PvrtcDecoder::decode(words, image.width(), image.height(), mode.bitsPerPixel, mode.generation);
    state.counters["PSNR_rgb"] = colourPsnr(image, back);
    // kIsRate divides by the measured time: 1024 x 1024 pixels encoded once in 0.5 s give about
    // 2.1.
    state.counters["MPix/s"] = benchmark::Counter(double(image.width()) * image.height() * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt removes its own options from argc and argv before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    // Registration has to precede RunSpecifiedBenchmarks. Names read like
    // "PVRTC2_4bpp/IQM/Body.jpg", and each timing is the wall time of a single encode.
    for (const char* texture : textures)
        for (const Mode& mode : modes)
            benchmark::RegisterBenchmark((std::string(mode.name) + "/" + texture).c_str(), encode, texture, mode)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
