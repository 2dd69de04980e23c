// Micro-benchmarks of the trial packer's bit-mask work. Each word-level operation runs next to a
// plain per-pixel baseline over the same input; the ratios printed at the end are baseline time
// over word-level time, both measured in this run.
#include "BitMask.h"
#include "PlacementScan.h"
#include "PolyShape.h"
#include "SheetMask.h"
#include "SpriteRaster.h"
#include "SpriteVariant.h"

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <bit>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace Polyvane;

namespace {

BitMask blob(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    BitMask mask(width, height);
    // An ellipse with a notch: long runs, like a real sprite.
    for (int y = 0; y < height; ++y) {
        const double dy = (y + 0.5) / height * 2 - 1;
        const double half = std::sqrt(std::max(0.0, 1 - dy * dy)) * width / 2;
        mask.setSpan(int(width / 2 - half), int(width / 2 + half), y);
    }
    std::uniform_int_distribution<int> px(0, width - 1), py(0, height - 1);
    for (int i = 0; i < width * height / 50; ++i)
        mask.clear(px(rng), py(rng));
    return mask;
}

MaskGeometry geometryFor(const SpriteVariant& v, int width, int height)
{
    return {width, height, height, v.padding, v.runs.empty() ? 0 : v.runs.front().length, v.paddedMask.width()};
}

// A sheet half filled by stamping the variant in rows from the top.
SheetMask halfFilledSheet(const SpriteVariant& v, int width, int height)
{
    SheetMask mask(geometryFor(v, width, height));
    for (int y = 0; y + v.paddedMask.height() <= mask.rows() / 2; y += v.paddedMask.height())
        for (int x = 0; x + v.paddedMask.width() <= mask.width(); x += v.paddedMask.width() + 3)
            mask.stamp(v, QPoint(x, y));
    return mask;
}

void rowTestWords(benchmark::State& state)
{
    const SpriteVariant v(blob(int(state.range(0)), int(state.range(0)), 1), 2, 0);
    const SheetMask mask = halfFilledSheet(v, 1024, 1024);
    PlacementScan scan(mask, v);
    const int lastY = mask.rows() - v.paddedMask.height();
    int y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan.testRow(y, 0));
        y = y >= lastY ? 0 : y + 1;
    }
}

void rowTestPixels(benchmark::State& state)
{
    const SpriteVariant v(blob(int(state.range(0)), int(state.range(0)), 1), 2, 0);
    const SheetMask mask = halfFilledSheet(v, 1024, 1024);
    const int maxX = mask.width() - v.paddedMask.width();
    const int lastY = mask.rows() - v.paddedMask.height();
    int y = 0;
    for (auto _ : state) {
        int fits = 0;
        for (int x = 0; x <= maxX; ++x) {
            bool free = true;
            for (int py = 0; py < v.paddedMask.height() && free; ++py)
                for (int px = 0; px < v.paddedMask.width() && free; ++px)
                    free = !v.paddedMask.test(px, py) || ((mask.levelRow(0, y + py)[(x + px) / 64] >> ((x + px) % 64)) & 1u);
            fits += free;
        }
        benchmark::DoNotOptimize(fits);
        y = y >= lastY ? 0 : y + 1;
    }
}

void stampWords(benchmark::State& state)
{
    const SpriteVariant v(blob(int(state.range(0)), int(state.range(0)), 2), 2, 0);
    for (auto _ : state) {
        state.PauseTiming();
        SheetMask mask(geometryFor(v, 2048, 2048));
        state.ResumeTiming();
        for (int x = 0; x + v.paddedMask.width() <= mask.width(); x += v.paddedMask.width())
            mask.stamp(v, QPoint(x, 0));
        benchmark::DoNotOptimize(mask.maxRow());
    }
}

// The same contract kept per pixel: clear the cells, then recompute every run level of the touched
// rows and the 8-row summaries over whole rows.
void stampPixels(benchmark::State& state)
{
    const SpriteVariant v(blob(int(state.range(0)), int(state.range(0)), 2), 2, 0);
    const int width = 2048 + 4;
    const int levels = int(std::bit_width(unsigned(v.runs.front().length)));
    const int rows = v.mask.height() + 4;
    for (auto _ : state) {
        state.PauseTiming();
        // level[k][row][cell]: a free run of 2^k cells starts at the cell.
        std::vector<std::vector<std::vector<char>>> level(
            std::size_t(levels), std::vector<std::vector<char>>(std::size_t(rows), std::vector<char>(width, 1)));
        std::vector<std::vector<char>> summary(std::size_t(rows + 7) / 8, std::vector<char>(width, 1));
        state.ResumeTiming();
        for (int x = 0; x + v.paddedMask.width() <= width; x += v.paddedMask.width()) {
            for (int py = 0; py < v.mask.height(); ++py) {
                const int r = py + 2;
                for (int px = 0; px < v.mask.width(); ++px)
                    if (v.mask.test(px, py))
                        level[0][std::size_t(r)][std::size_t(x + 2 + px)] = 0;
                for (int k = 1; k < levels; ++k)
                    for (int c = 0; c < width; ++c) {
                        const int next = c + (1 << (k - 1));
                        level[std::size_t(k)][std::size_t(r)][std::size_t(c)] = level[std::size_t(k - 1)][std::size_t(r)][std::size_t(c)]
                            && next < width && level[std::size_t(k - 1)][std::size_t(r)][std::size_t(next)];
                    }
            }
            for (std::size_t j = 0; j < summary.size(); ++j)
                for (int c = 0; c < width; ++c) {
                    char all = 1;
                    for (int r = int(j) * 8; r < std::min(int(j) * 8 + 8, rows); ++r)
                        all = all && level[0][std::size_t(r)][std::size_t(c)];
                    summary[j][std::size_t(c)] = all;
                }
        }
        benchmark::DoNotOptimize(summary.data());
    }
}

void dilateWords(benchmark::State& state)
{
    const BitMask mask = blob(512, 512, 3);
    const int d = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(mask.dilated(d));
}

void dilatePixels(benchmark::State& state)
{
    // Separable per-pixel dilation: rows then columns, O(d) per pixel.
    const BitMask mask = blob(512, 512, 3);
    const int d = int(state.range(0));
    for (auto _ : state) {
        BitMask wide(mask.width() + 2 * d, mask.height());
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < wide.width(); ++x)
                for (int s = std::max(0, x - 2 * d); s <= std::min(x, mask.width() - 1); ++s)
                    if (mask.test(s, y)) {
                        wide.set(x, y);
                        break;
                    }
        BitMask result(wide.width(), mask.height() + 2 * d);
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                for (int s = std::max(0, y - 2 * d); s <= std::min(y, mask.height() - 1); ++s)
                    if (wide.test(x, s)) {
                        result.set(x, y);
                        break;
                    }
        benchmark::DoNotOptimize(result);
    }
}

QList<PolyShape> star(int size)
{
    QPolygon outline;
    const int points = 40;
    for (int i = 0; i < points; ++i) {
        const double angle = double(i) / points * 2 * std::numbers::pi;
        const double r = (i % 2 ? 0.5 : 0.35) * size;
        outline.append(QPoint(int(std::lround(size / 2.0 + r * std::cos(angle))),
                              int(std::lround(size / 2.0 + r * std::sin(angle)))));
    }
    return {PolyShape(outline, {}, QSize(size, size))};
}

void rasterizeWords(benchmark::State& state)
{
    const QList<PolyShape> shapes = star(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizeShapes(shapes));
}

// Even-odd test of every pixel centre against every edge.
void rasterizePixels(benchmark::State& state)
{
    const QList<PolyShape> shapes = star(int(state.range(0)));
    const QPolygon outline = shapes.front().outline();
    const QRect bounds = outlineBounds(shapes);
    for (auto _ : state) {
        BitMask mask(bounds.width(), bounds.height());
        for (int y = 0; y < bounds.height(); ++y)
            for (int x = 0; x < bounds.width(); ++x) {
                const double cx = bounds.x() + x + 0.5, cy = bounds.y() + y + 0.5;
                bool inside = false;
                for (qsizetype i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                    const QPoint a = outline[i], b = outline[j];
                    if ((a.y() > cy) != (b.y() > cy) && cx < (b.x() - a.x()) * (cy - a.y()) / (b.y() - a.y()) + a.x())
                        inside = !inside;
                }
                if (inside)
                    mask.set(x, y);
            }
        benchmark::DoNotOptimize(mask);
    }
}

BENCHMARK(rowTestWords)->Arg(32)->Arg(128);
BENCHMARK(rowTestPixels)->Arg(32)->Arg(128);
BENCHMARK(stampWords)->Arg(32)->Arg(128);
BENCHMARK(stampPixels)->Arg(32)->Arg(128);
BENCHMARK(dilateWords)->Arg(2)->Arg(8)->Arg(32);
BENCHMARK(dilatePixels)->Arg(2)->Arg(8)->Arg(32);
BENCHMARK(rasterizeWords)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(rasterizePixels)->Arg(64)->Arg(512)->Arg(2048);

// Keeps every run's time per iteration, so the ratios can be printed after the console report.
void printRatios(const std::map<std::string, double>& times)
{
    std::printf("\nspeed-up of word-level code over the per-pixel baseline (same run):\n");
    const std::pair<const char*, const char*> pairs[] = {{"rowTestWords", "rowTestPixels"},
                                                         {"stampWords", "stampPixels"},
                                                         {"dilateWords", "dilatePixels"},
                                                         {"rasterizeWords", "rasterizePixels"}};
    for (const auto& [fast, slow] : pairs) {
        for (const auto& [name, time] : times) {
            if (name.rfind(std::string(fast) + "/", 0) != 0)
                continue;
            const std::string arg = name.substr(std::string(fast).size());
            const auto baseline = times.find(slow + arg);
            if (baseline != times.end() && time > 0)
                std::printf("  %-24s x%.1f\n", name.c_str(), baseline->second / time);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter.times);
    benchmark::Shutdown();
    return 0;
}
