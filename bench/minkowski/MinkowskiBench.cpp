// Minkowski differences of a sprite-sized pattern against free-block outlines of growing
// size: the library's single union (mode 2) is the baseline; the ratios printed at the end
// are baseline time over the time of the batched union on one thread (mode 0) and with
// parallel batches (mode 1), all measured in this run.
#include "MinkowskiDifference.h"

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>

namespace {

// A wobbly ring in fixed point, like a traced outline.
Clip::Path64 wobblyRing(int count, double radius, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(0.85, 1.0);
    Clip::Path64 path;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        const double r = radius * wobble(rng);
        path.emplace_back(std::llround(r * std::cos(angle)), std::llround(r * std::sin(angle)));
    }
    return path;
}

void minkowski(benchmark::State& state, int mode)
{
    const Clip::Path64 path = wobblyRing(int(state.range(0)), 5e6, 1);
    const Clip::Path64 pattern = wobblyRing(24, 4e5, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(minkowskiDiffBatched(pattern, path, mode));
    state.counters["quadrilaterals"] = double(path.size() * pattern.size());
}

void library(benchmark::State& state) { minkowski(state, 2); }
void sequentialBatches(benchmark::State& state) { minkowski(state, 0); }
void parallelBatches(benchmark::State& state) { minkowski(state, 1); }

} // namespace

BENCHMARK(library)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(sequentialBatches)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(parallelBatches)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nlibrary union time / batched union time (higher is better)\n");
    for (const char* size : {"16", "64", "256", "1024"}) {
        const double baseline = reporter.times[std::string("library/") + size];
        const double sequential = reporter.times[std::string("sequentialBatches/") + size];
        const double parallel = reporter.times[std::string("parallelBatches/") + size];
        if (baseline > 0 && sequential > 0 && parallel > 0)
            std::printf("  %5s path points x 24: one thread %.2f, parallel %.2f\n", size, baseline / sequential,
                        baseline / parallel);
    }
    benchmark::Shutdown();
    return 0;
}
