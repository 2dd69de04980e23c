// The PNG optimiser on 1, 2, 4 and 8 pool threads against the same optimiser without a pool
// (zopfli's sequential deflate) and against the zopflipng program at the same iterations, in
// the same run; output sizes against zopflipng and optipng -o2.
#include "PNGLoaderPlugin.h"
#include "PngOptimizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace ZopfliOnSteroids;

namespace {

constexpr int Iterations = 1;

// A packed sheet: smooth shaded islands with light noise on a transparent background.
QImage sheet(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> noise(0, 2);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double u = x * 6.0 / side, v = y * 6.0 / side;
            const bool inside = std::sin(u * 3.1) * std::cos(v * 2.3) > -0.2;
            const int r = int(120 + 100 * std::sin(u + v)) + noise(rng);
            const int g = int(110 + 90 * std::cos(u * 2 - v)) + noise(rng);
            const int b = int(100 + 80 * std::sin(v * 3));
            row[x] = inside ? qRgba(r, g, b, 255) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

const std::vector<uint8_t>& inputPng(int side)
{
    static std::map<int, std::vector<uint8_t>> pngs;
    auto it = pngs.find(side);
    if (it == pngs.end()) {
        const QByteArray bytes = QtUniversalImageLoader::encodePngToBytes(QStringLiteral("sheet.png"), sheet(side));
        it = pngs.emplace(side, std::vector<uint8_t>(bytes.begin(), bytes.end())).first;
    }
    return it->second;
}

std::map<int, size_t> optimisedSizes;

void optimiser(benchmark::State& state)
{
    const int side = int(state.range(0));
    const int threads = int(state.range(1));
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(threads, 1));
    ZopfliPNGOptions options;
    options.numIterations = options.numIterationsLarge = Iterations;
    options.threadPool = threads > 0 ? &pool : nullptr;
    std::vector<uint8_t> result;
    for (auto _ : state) {
        result.clear();
        if (optimizePng(inputPng(side), options, false, &result) != 0)
            state.SkipWithError("optimisation failed");
    }
    optimisedSizes[side] = result.size();
}

QString inputFile(const QTemporaryDir& dir, int side)
{
    const QString path = dir.filePath(QStringLiteral("in%1.png").arg(side));
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(inputPng(side).data()), qint64(inputPng(side).size()));
    }
    return path;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::map<int, qint64> zopflipngSizes;

void zopflipng(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QString in = inputFile(workDir(), side);
    const QString out = workDir().filePath(QStringLiteral("z%1.png").arg(side));
    for (auto _ : state) {
        if (QProcess::execute("zopflipng", {"-y", QStringLiteral("--iterations=%1").arg(Iterations), in, out}) != 0)
            state.SkipWithError("zopflipng failed");
    }
    zopflipngSizes[side] = QFileInfo(out).size();
}

qint64 optipngSize(int side)
{
    const QString out = workDir().filePath(QStringLiteral("o%1.png").arg(side));
    QProcess::execute("optipng", {"-quiet", "-o2", "-clobber", "-out", out, inputFile(workDir(), side)});
    return QFileInfo(out).size();
}

BENCHMARK(optimiser)
    ->ArgNames({"side", "threads"})
    ->ArgsProduct({{512, 2048, 4096}, {0, 1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(zopflipng)->ArgName("side")->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Time from the first true answer of the cancel callback until optimizePng returns.
void printCancelLatency(int side, int threads, qint64 cancelAfterMs)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    ZopfliPNGOptions options;
    options.threadPool = &pool;
    QElapsedTimer clock;
    std::atomic<qint64> cancelledAt{-1};
    options.cancel = [&] {
        if (clock.elapsed() < cancelAfterMs)
            return false;
        qint64 expected = -1;
        cancelledAt.compare_exchange_strong(expected, clock.elapsed());
        return true;
    };
    std::vector<uint8_t> result;
    clock.start();
    const unsigned code = optimizePng(inputPng(side), options, false, &result);
    std::printf("  cancel after %lld ms on %dx%d, %d threads, default iterations: code %u, returned %lld ms after the "
                "first true answer\n",
                cancelAfterMs, side, side, threads, code, clock.elapsed() - cancelledAt.load());
}

void printSummary(const std::map<std::string, double>& times)
{
    std::printf("\nPNG optimiser, zopfli iterations %d, same run (time ratio: baseline / ours):\n", Iterations);
    for (int side : {512, 2048, 4096}) {
        const std::string image = "side:" + std::to_string(side);
        const auto sequential = times.find("optimiser/" + image + "/threads:0/iterations:1/real_time");
        const auto program = times.find("zopflipng/" + image + "/iterations:1/real_time");
        if (sequential == times.end() || program == times.end())
            continue;
        std::printf("  %dx%d: sequential %.0f ms, zopflipng %.0f ms\n", side, side, sequential->second, program->second);
        for (int threads : {1, 2, 4, 8}) {
            const auto ours = times.find("optimiser/" + image + "/threads:" + std::to_string(threads) + "/iterations:1/real_time");
            if (ours != times.end())
                std::printf("    %d threads: %.0f ms, x%.2f sequential, x%.2f zopflipng\n", threads, ours->second,
                            sequential->second / ours->second, program->second / ours->second);
        }
        const qint64 optipng = optipngSize(side);
        const double ours = double(optimisedSizes[side]);
        std::printf("    size %.0f bytes (input %zu): %+.2f %% against zopflipng (%lld), %+.2f %% against optipng -o2 (%lld)\n",
                    ours, inputPng(side).size(), 100.0 * (ours / double(zopflipngSizes[side]) - 1), zopflipngSizes[side],
                    100.0 * (ours / double(optipng) - 1), optipng);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.times);
    for (qint64 after : {500, 20000})
        printCancelLatency(2048, 8, after);
    benchmark::Shutdown();
    return 0;
}
