// A whole project through the shape packer: many material sets of generated UV islands on
// textures of several sizes, some with a second texture type and some of that type alone (so
// compatible entries fill other sets' sheets), packed onto several sheets. Prints sheets,
// density and the time of each phase for the trial-packer mode and, as the baseline measured in
// the same run, for the single-threaded placement core.
#include "SheetScene.h"

#include <MaterialTextureSet.h>
#include <PackedSheet.h>
#include <PackerInput.h>
#include <PackerInputShape.h>
#include <ShapePacker.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <map>

using namespace SheetTesting;

namespace {

constexpr int setCount = 48;
constexpr int maxSheetSize = 1024;
constexpr int meshDistance = 2;

struct ProjectStats
{
    int sets = 0;
    int shapes = 0;
    int sheets = 0;
    double density = 0.0;
    double groupsMs = 0.0;
    double inputShapesMs = 0.0;
    double packMs = 0.0;
};

QList<QPolygonF> islands(QRandomGenerator& random, int count)
{
    QList<QPolygonF> polygons;
    const int perRow = 3;
    const double cell = 1.0 / perRow;
    for (int i = 0; i < count; ++i)
        polygons += island(random, (i % perRow) * cell, (i / perRow) * cell, cell);
    return polygons;
}

ProjectStats packProject(int mode)
{
    ProjectStats stats;
    SheetScene scene;
    QRandomGenerator random(20261217);
    QElapsedTimer timer;
    timer.start();
    QList<QSharedPointer<MaterialTextureSet>> sets;
    for (int i = 0; i < setCount; ++i) {
        const int side = 128 << random.bounded(4);
        const QString name = QStringLiteral("set%1").arg(i);
        const QList<QPolygonF> polygons = islands(random, 1 + random.bounded(9));
        TextureSet textures{TextureSetEntry("diffuse", name + "-d.png", QSize(side, side))};
        if (i % 3 == 0)
            textures = {TextureSetEntry("normal", name + "-n.png", QSize(side, side))};
        else if (i % 3 == 1)
            textures.append(TextureSetEntry("normal", name + "-n.png", QSize(side, side)));
        sets.append(QSharedPointer<MaterialTextureSet>::create(QList{scene.group(textures, polygons, name)}));
    }
    const PackerInput input = buildPackerInput(sets);
    stats.groupsMs = double(timer.nsecsElapsed()) / 1e6;

    // The shapes at each set's own size, as the shape packer prepares most of them.
    timer.restart();
    std::map<std::pair<const TextureSetGroup*, int>, double> shapeArea;
    for (const auto& set : sets) {
        for (const auto& group : set->groups()) {
            for (int index = 0; index < group->shapes().size(); ++index) {
                const PackerInputShape shape(group, index, set->maxTextureSize());
                double area = 0.0;
                for (const PolyShape& piece : shape.shapes())
                    area += double(piece.doubleArea()) / 2.0;
                shapeArea[{group.get(), index}] = area;
                ++stats.shapes;
            }
        }
    }
    stats.inputShapesMs = double(timer.nsecsElapsed()) / 1e6;
    stats.sets = int(sets.size());

    timer.restart();
    ShapePacker packer(maxSheetSize, meshDistance, QString(), nullptr, mode);
    const QList<PackedSheet> sheets = packer.pack(input);
    stats.packMs = double(timer.nsecsElapsed()) / 1e6;

    double sheetArea = 0.0;
    double usedArea = 0.0;
    for (const PackedSheet& sheet : sheets) {
        const QSize size = sheet.textures().first().targetSize();
        sheetArea += double(size.width()) * double(size.height());
        for (const auto& group : sheet.groups()) {
            QSize own;
            for (const auto& set : sets) {
                if (set->groups().contains(group))
                    own = set->maxTextureSize();
            }
            const double scale = double(sheet.packingFrameOf(group).width()) / double(own.width());
            for (int index = 0; index < group->shapes().size(); ++index)
                usedArea += shapeArea[{group.get(), index}] * scale * scale;
        }
    }
    stats.sheets = int(sheets.size());
    stats.density = sheetArea > 0 ? usedArea / sheetArea : 0.0;
    return stats;
}

std::map<int, ProjectStats> results;

void WholeProject(benchmark::State& state)
{
    const int mode = int(state.range(0));
    for (auto _ : state)
        results[mode] = packProject(mode);
    const ProjectStats& stats = results[mode];
    state.counters["sheets"] = stats.sheets;
    state.counters["density"] = stats.density;
    state.counters["shapes"] = stats.shapes;
}

BENCHMARK(WholeProject)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void printSummary()
{
    std::printf("\n%-16s %5s %6s %6s %8s %10s %14s %10s\n", "mode", "sets", "shapes", "sheets", "density", "groups ms",
                "input shp. ms", "pack ms");
    for (const auto& [mode, stats] : results) {
        std::printf("%-16s %5d %6d %6d %8.3f %10.1f %14.1f %10.1f\n", mode == 1 ? "trial packer" : "placement core",
                    stats.sets, stats.shapes, stats.sheets, stats.density, stats.groupsMs, stats.inputShapesMs,
                    stats.packMs);
    }
    if (results.count(1) && results.count(2) && results[2].packMs > 0 && results[2].density > 0) {
        std::printf("trial packer against placement core: pack time x%.2f, density x%.2f, sheets %d vs %d\n",
                    results[1].packMs / results[2].packMs, results[1].density / results[2].density, results[1].sheets,
                    results[2].sheets);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
