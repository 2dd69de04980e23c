// The single-threaded placement core beside the trial sheet packer on the same generated shapes
// (rectangles, concave L/U shapes, rings with holes, slivers, a power-law size mix): time per
// pack, density (shape area over sheet area) and an independent overlap check of the core's
// result by re-rasterisation. The table at the end gives the core's time and density as ratios
// of the trial packer's, both measured in this run.
#include "BasicSheetSizeConstraints.h"
#include "GeneratedSprites.h"
#include "ILogListener.h"
#include "PlacementCheck.h"
#include "PolyPacker.h"
#include "SheetPacker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Polyvane::testing;

namespace {

constexpr int spriteCount = 60;
constexpr int padding = 2;
constexpr int maxSheet = 2048;
constexpr unsigned seed = 2024;
const SpriteSetKind kinds[] = {SpriteSetKind::Rectangles, SpriteSetKind::ConcaveShapes, SpriteSetKind::Rings,
                              SpriteSetKind::Slivers, SpriteSetKind::PowerLaw};

class SilentListener : public ILogListener
{
public:
    void activity(int, const QString&) override {}
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
};

struct PackResult
{
    QSize sheet;
    int unplaced = 0;
    int overlaps = 0;
    int outside = 0;
};

QList<const PolySprite*> pointers(const SpriteList& sprites)
{
    QList<const PolySprite*> list;
    for (const auto& sprite : sprites)
        list.append(sprite.get());
    return list;
}

double shapeArea(const SpriteList& sprites)
{
    double area = 0;
    for (const auto& sprite : sprites)
        for (const PolyShape& shape : sprite->shapes())
            area += double(shape.doubleArea()) / 2.0;
    return area;
}

// Configured as the shape packer configures it for a texture group.
PackResult packWithCore(const SpriteList& sprites)
{
    PolyPacker packer;
    packer.setSizeOptions(false, false, QSize(), 1);
    packer.setAllowRotation(true);
    packer.setPadding(padding, padding);
    packer.addSprites(pointers(sprites));
    packer.pack(maxSheet, maxSheet, false);
    const CoverageReport report = checkPlacements(packer.placements(), packer.usedSize(), padding, padding);
    return {packer.usedSize(), int(packer.unplacedSprites().size()), report.overlaps, report.outside};
}

// Configured as the group sheet packer configures it.
PackResult packWithTrials(const SpriteList& sprites)
{
    Polyvane::PackOptions options;
    options.shapePadding = padding;
    options.borderPadding = padding;
    options.allowRotation = true;
    options.allRotations = true;
    options.requireAllPlaced = true;
    options.memoryBudget = qint64(512) << 20;
    Polyvane::BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    SilentListener log;
    Polyvane::SheetPacker packer(options, &constraints, nullptr, &log, 0);
    packer.pack(pointers(sprites), QSize(maxSheet, maxSheet));
    return {packer.sheetSize(), int(packer.unplacedSprites().size()), 0, 0};
}

template<typename Pack>
void runPack(benchmark::State& state, Pack pack)
{
    const SpriteSetKind kind = kinds[state.range(0)];
    const SpriteList sprites = generateSprites(kind, spriteCount, seed);
    PackResult result;
    for (auto _ : state)
        result = pack(sprites);
    state.SetLabel(spriteSetName(kind));
    state.counters["density"] = shapeArea(sprites) / (double(result.sheet.width()) * result.sheet.height());
    state.counters["unplaced"] = result.unplaced;
}

void placementCore(benchmark::State& state)
{
    runPack(state, packWithCore);
}

void trialPacker(benchmark::State& state)
{
    runPack(state, packWithTrials);
}

BENCHMARK(placementCore)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(trialPacker)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

template<typename Pack>
double timedMedian(Pack pack, const SpriteList& sprites, PackResult& result)
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = pack(sprites);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

void printComparison()
{
    std::printf("\n%-14s | %-28s | %-22s | %s\n", "shapes", "placement core", "trial packer", "core / trials");
    std::printf("%-14s | %9s %8s %4s %4s | %9s %8s %3s | %8s %8s\n", "", "ms", "density", "left", "ovl", "ms",
                "density", "left", "time", "density");
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const SpriteList sprites = generateSprites(kinds[k], spriteCount, seed);
        const double area = shapeArea(sprites);
        PackResult core;
        PackResult trials;
        const double coreMs = timedMedian(packWithCore, sprites, core);
        const double trialsMs = timedMedian(packWithTrials, sprites, trials);
        const double coreDensity = area / (double(core.sheet.width()) * core.sheet.height());
        const double trialsDensity = area / (double(trials.sheet.width()) * trials.sheet.height());
        std::printf("%-14s | %9.1f %8.3f %4d %4d | %9.1f %8.3f %3d | %8.2f %8.2f\n", spriteSetName(kinds[k]), coreMs,
                    coreDensity, core.unplaced, core.overlaps + core.outside, trialsMs, trialsDensity,
                    trials.unplaced, coreMs / trialsMs, coreDensity / trialsDensity);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison();
    return 0;
}
