// ASTC 6x6 (astcenc's "medium" effort) and ETC2 RGBA (effort 60) compression speed on a
// 4096x4096 texture, on one thread and on all, against the astcenc command-line encoder on
// the same image in the same run. The command-line time is astcenc's own "Coding time",
// which leaves out its image loading and file writing.
#include "AstcCodec.h"
#include "EtcEncoder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cmath>
#include <cstdio>
#include <random>

using namespace QtUniversalImageLoader;

namespace {

constexpr int Side = 4096;

// A texture sheet: shaded islands with fine detail and soft alpha edges.
const QImage& sheet()
{
    static const QImage image = [] {
        QImage result(Side, Side, QImage::Format_RGBA8888);
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> noise(0, 6);
        for (int y = 0; y < Side; ++y) {
            uchar* row = result.scanLine(y);
            for (int x = 0; x < Side; ++x, row += 4) {
                const double u = x * 0.011, v = y * 0.013;
                const double island = std::sin(u * 2.7) * std::cos(v * 1.9);
                row[0] = uchar(std::clamp(int(120 + 100 * std::sin(u + v)) + noise(rng), 0, 255));
                row[1] = uchar(std::clamp(int(110 + 90 * std::cos(u * 2 - v)) + noise(rng), 0, 255));
                row[2] = uchar(std::clamp(int(100 + 80 * std::sin(v * 3)) + noise(rng), 0, 255));
                row[3] = uchar(std::clamp(int((island + 0.3) * 800), 0, 255));
            }
        }
        return result;
    }();
    return image;
}

int threadsOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? QThread::idealThreadCount() : int(state.range(0));
}

void astc(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AstcCodec::compress(sheet(), 6, 6, 60.0f, true, threadsOf(state)));
    state.counters["MPix/s"] = benchmark::Counter(double(Side) * Side * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void etc2Rgba(benchmark::State& state)
{
    QByteArray blocks;
    for (auto _ : state)
        EtcEncoder::encode(sheet().constBits(), Side, Side, EtcEncoder::Etc2Rgba, 60, threadsOf(state), &blocks);
    state.counters["MPix/s"] = benchmark::Counter(double(Side) * Side * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void astcencCli(benchmark::State& state)
{
    const QString astcenc = QStandardPaths::findExecutable("astcenc");
    if (astcenc.isEmpty()) {
        state.SkipWithError("astcenc is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath("in.png");
    sheet().save(input);
    for (auto _ : state) {
        QProcess process;
        process.start(astcenc, {"-cs", input, dir.filePath("out.astc"), "6x6", "-medium", "-j",
                                QString::number(threadsOf(state))});
        process.waitForFinished(-1);
        const QString report = QString::fromUtf8(process.readAllStandardOutput());
        const auto match = QRegularExpression(QStringLiteral("Coding time:\\s*([0-9.]+) s")).match(report);
        if (!match.hasMatch()) {
            state.SkipWithError("astcenc reported no coding time");
            return;
        }
        state.SetIterationTime(match.captured(1).toDouble());
    }
    state.counters["MPix/s"] = benchmark::Counter(double(Side) * Side * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(astc)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(etc2Rgba)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(astcencCli)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void printSummary(const std::map<std::string, double>& times)
{
    const double megapixels = double(Side) * Side / 1e6;
    std::printf("\n%dx%d, MPix/s (threads 0 = all %d), ratios against the astcenc CLI of the same run:\n", Side,
                Side, QThread::idealThreadCount());
    for (const char* threads : {"1", "0"}) {
        const auto cli = times.find(std::string("astcencCli/threads:") + threads + "/iterations:1/manual_time");
        for (const char* name : {"astc", "etc2Rgba"}) {
            const auto ours = times.find(std::string(name) + "/threads:" + threads + "/iterations:1/real_time");
            if (ours == times.end())
                continue;
            std::printf("  %-9s threads %s: %7.2f MPix/s", name, threads, megapixels / (ours->second / 1e3));
            if (cli != times.end())
                std::printf(", x%.2f the astcenc CLI's ASTC 6x6 speed (%.2f MPix/s)", cli->second / ours->second,
                            megapixels / (cli->second / 1e3));
            std::printf("\n");
        }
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
    benchmark::Shutdown();
    return 0;
}
