// The texture search of a model load: a model with 50 missing textures beside a texture tree of
// 20,000 folders, none of them found, so the whole tree is walked (the worst case the user waits
// for on the GUI thread). The load searches all names in one walk; a walk per texture is shown
// for comparison. The baseline is one plain listing of the same tree, in the same run.
#include "GraphicsModelFile.h"
#include "Project.h"
#include "PropertyFilename.h"
#include "TextureFileList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cstdio>

namespace {

constexpr int MissingTextures = 50;

// root/models/m.fbx beside root/textures/aI/bJ/cK: 20 × 20 × 50 = 20,000 leaf folders (20,420 in
// all), a link from the deepest level back to the root, and found.png in the last leaf.
struct Tree
{
    QTemporaryDir dir;
    QString model;
    int folders = 0;

    Tree()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("models"));
        model = root.filePath(QStringLiteral("models/m.fbx"));
        QString last;
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b)
                for (int c = 0; c < 50; ++c) {
                    last = QStringLiteral("textures/a%1/b%2/c%3").arg(a).arg(b).arg(c);
                    root.mkpath(last);
                }
        QFile::link(dir.path(), root.filePath(QStringLiteral("textures/a0/b0/c0/loop")));
        QFile(root.filePath(last + QStringLiteral("/found.png"))).open(QIODevice::WriteOnly);
        QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++folders;
        }
    }
};

Tree& tree()
{
    static Tree instance;
    return instance;
}

struct ModelEntry
{
    Project project;
    GraphicsModelFile entry{&project};
    ModelEntry() { entry.filenameProperty()->setValueNoUndo(GFileName(tree().model)); }
};

QStringList missingNames()
{
    QStringList names;
    for (int i = 0; i < MissingTextures; ++i)
        names.append(QStringLiteral("missing%1.png").arg(i));
    return names;
}

void missingTextures(benchmark::State& state)
{
    ModelEntry model;
    const QStringList names = missingNames();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextureFileList::searchTextureFiles(&model.entry, names));
}

void walkPerTexture(benchmark::State& state)
{
    ModelEntry model;
    const QStringList names = missingNames();
    for (auto _ : state)
        for (const QString& name : names)
            benchmark::DoNotOptimize(TextureFileList::searchTextureFile(&model.entry, name));
}

void deepestHit(benchmark::State& state)
{
    ModelEntry model;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextureFileList::searchTextureFile(&model.entry, QStringLiteral("found.png")));
}

// One listing of every folder under the texture tree, without following links.
void plainListing(benchmark::State& state)
{
    const QString root = tree().dir.filePath(QStringLiteral("textures"));
    for (auto _ : state) {
        int count = 0;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

BENCHMARK(missingTextures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(walkPerTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(deepestHit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(plainListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void printSummary(const std::map<std::string, double>& times)
{
    const auto base = times.find("plainListing/iterations:5/real_time");
    const auto missing = times.find("missingTextures/iterations:5/real_time");
    const auto perTexture = times.find("walkPerTexture/iterations:1/real_time");
    const auto deepest = times.find("deepestHit/iterations:5/real_time");
    if (base == times.end() || missing == times.end() || perTexture == times.end() || deepest == times.end())
        return;
    std::printf("\ntexture search over %d folders, against one plain listing of the tree (%.1f ms):\n", tree().folders,
                base->second);
    std::printf("  %d missing textures in one walk: %.1f ms, x%.2f one listing\n", MissingTextures, missing->second,
                missing->second / base->second);
    std::printf("  the same with a walk per texture: %.1f ms, x%.2f one listing\n", perTexture->second,
                perTexture->second / base->second);
    std::printf("  a hit in the last folder: %.1f ms, x%.2f one listing\n", deepest->second,
                deepest->second / base->second);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    tree();
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.times);
    benchmark::Shutdown();
    return 0;
}
