// Sprite preparation per texture size: rasterising a UV shape, tracing the covered pixels,
// optimising the traced outlines, and all three as the packer runs them. Rasterising is the
// baseline: the ratios printed at the end tell how much each later stage costs on top of it.

#include "OutlineTracer.h"
#include "PackerShapeBuilder.h"
#include "PolyShapeOptimizer.h"
#include "PolygonFunctions.h"

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int grid = 1048576;

// A wavy ring in grid units around the texture's centre with a wavy hole: long
// anti-aliased edges in every direction, as UV islands have them.
UvShape wavyRing()
{
    auto ring = [](double radius, double wave, int points, bool reversed) {
        QPolygon polygon;
        for (int i = 0; i < points; ++i) {
            const double angle = (reversed ? -2.0 : 2.0) * M_PI * i / points;
            const double r = radius * (1.0 + wave * std::sin(7.0 * angle));
            polygon.append(QPoint(int(grid * (0.5 + r * std::cos(angle))), int(grid * (0.5 + r * std::sin(angle)))));
        }
        return polygon;
    };
    return UvShape(PolyShape(ring(0.45, 0.08, 360, false), {ring(0.2, 0.15, 180, true)}, QSize(0, 0)), {});
}

void rasterise(benchmark::State& state)
{
    const UvShape shape = wavyRing();
    const QSize size(int(state.range(0)), int(state.range(0)));
    QRect imageRect;
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizePolygons(shape, size, false, imageRect));
}

void trace(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(0)));
    QRect imageRect;
    const QImage image = rasterizePolygons(wavyRing(), size, false, imageRect);
    QList<PolyShape> shapes;
    for (auto _ : state) {
        OutlineTracer tracer;
        shapes = tracer.trace(image, 0, 0);
    }
    state.counters["points"] = double(shapesPointCount(shapes));
}

void optimise(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(0)));
    QRect imageRect;
    OutlineTracer tracer;
    const QList<PolyShape> traced = tracer.trace(rasterizePolygons(wavyRing(), size, false, imageRect), 0, 0);
    QList<PolyShape> shapes;
    for (auto _ : state) {
        PolyShapeOptimizer optimizer(traced);
        optimizer.run(10);
        shapes = optimizer.shapes();
    }
    state.counters["points"] = double(shapesPointCount(shapes));
}

void prepare(benchmark::State& state)
{
    const UvShape shape = wavyRing();
    const QSize size(int(state.range(0)), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPackerShapes(shape, size, 10));
}

} // namespace

BENCHMARK(rasterise)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(trace)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(optimise)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(prepare)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nstage time / rasterise time at the same size\n");
    for (const char* size : {"64", "512", "4096"}) {
        const double baseline = reporter.times[std::string("rasterise/") + size];
        if (baseline <= 0)
            continue;
        std::printf("  %4s x %-4s trace %.2f, optimise %.2f, whole preparation %.2f\n", size, size,
                    reporter.times[std::string("trace/") + size] / baseline,
                    reporter.times[std::string("optimise/") + size] / baseline,
                    reporter.times[std::string("prepare/") + size] / baseline);
    }
    benchmark::Shutdown();
    return 0;
}
