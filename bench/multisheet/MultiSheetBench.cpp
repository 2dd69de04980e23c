// Packing projects that overflow one sheet against packing the largest part of them that still
// fits one: material sets of generated UV islands, all of one texture type (so they share one
// packer entry and the group sheet packer fills every sheet set by set), on small sheets. Finds
// the largest leading part that packs onto one sheet and the first leading parts that need two and
// three sheets, times their pack phases on one thread and on all threads, and prints the ratios to
// the one-sheet part of the same run. Each timed pack runs in a process of its own, as a packing
// run does: the first pack of a process pays for every page of memory it touches.
//   bench_multisheet [REPEATS]
#include "SheetScene.h"

#include <MaterialTextureSet.h>
#include <PackedSheet.h>
#include <PackerInput.h>
#include <ShapePacker.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

using namespace SheetTesting;

namespace {

constexpr int setCount = 40;
constexpr int maxSheetSize = 1024;
constexpr int meshDistance = 2;

struct PackRun
{
    int sheets = 0;
    double ms = 0.0;
    // Processor time of all threads: on a machine busy with other work, wall time says little.
    double cpuMs = 0.0;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The first `count` sets of the project, built anew: packing marks the sets it places.
PackRun packLeadingSets(int count, int threadCount)
{
    SheetScene scene;
    QRandomGenerator random(20261217);
    QList<QSharedPointer<MaterialTextureSet>> sets;
    for (int i = 0; i < count; ++i) {
        const int side = 128 << random.bounded(4);
        const int islands = 2 + random.bounded(8);
        QList<QPolygonF> polygons;
        const int perRow = 3;
        for (int k = 0; k < islands; ++k)
            polygons += island(random, (k % perRow) / double(perRow), (k / perRow) / double(perRow), 1.0 / perRow);
        sets.append(scene.set(QStringLiteral("set%1.png").arg(i), QSize(side, side), polygons,
                              QStringLiteral("mesh%1").arg(i)));
    }
    const PackerInput input = buildPackerInput(sets);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = processCpuMs();
    ShapePacker packer(maxSheetSize, meshDistance, QString(), nullptr, 1, threadCount);
    const QList<PackedSheet> sheets = packer.pack(input);
    return {int(sheets.size()), double(timer.nsecsElapsed()) / 1e6, processCpuMs() - cpuBefore};
}

// The largest leading part of the project that packs onto one sheet.
int largestOneSheetPart()
{
    int low = 1;
    int high = setCount;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (packLeadingSets(middle, 0).sheets == 1)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The first leading part from `from` on that needs `sheets` sheets; 0 when none does.
int firstPartOnSheets(int from, int sheets)
{
    for (int count = from; count <= setCount; ++count) {
        if (packLeadingSets(count, 0).sheets == sheets)
            return count;
    }
    return 0;
}

// Packs the first `count` sets in a child process and reads back its figures.
PackRun packInChild(int count, int threadCount)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--pack"), QString::number(count), QString::number(threadCount)});
    PackRun run;
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "a pack of %d sets failed\n", count);
        std::exit(1);
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    run.sheets = fields.value(0).toInt();
    run.ms = fields.value(1).toDouble();
    run.cpuMs = fields.value(2).toDouble();
    return run;
}

// The shortest of `repeats` runs of each part. The parts take turns, so that a slow spell of the
// machine does not fall on all runs of one part.
std::vector<PackRun> fastest(const std::vector<int>& counts, int threadCount, int repeats)
{
    std::vector<PackRun> best(counts.size(), PackRun{0, std::numeric_limits<double>::max(),
                                                     std::numeric_limits<double>::max()});
    for (int i = 0; i < repeats; ++i) {
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const PackRun run = packInChild(counts[k], threadCount);
            best[k] = {run.sheets, std::min(best[k].ms, run.ms), std::min(best[k].cpuMs, run.cpuMs)};
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--pack")) {
        const PackRun run = packLeadingSets(arguments[2].toInt(), arguments[3].toInt());
        std::printf("%d %.3f %.3f\n", run.sheets, run.ms, run.cpuMs);
        return 0;
    }
    const int repeats = std::max(1, arguments.value(1, QStringLiteral("3")).toInt());
    const int fitting = largestOneSheetPart();
    const int onTwo = firstPartOnSheets(fitting + 1, 2);
    const int onThree = firstPartOnSheets(std::max(onTwo, fitting) + 1, 3);
    std::printf("sets of islands on sheets of at most %d px; shortest of %d runs\n", maxSheetSize, repeats);
    std::printf("the first %d sets fit one sheet, the first %d need two, the first %d three\n", fitting, onTwo,
                onThree);
    std::printf("\n%-8s %-12s %6s %7s %10s %9s %10s %9s\n", "threads", "project", "sets", "sheets", "pack ms", "ratio",
                "cpu ms", "cpu ratio");
    bool withinTarget = true;
    std::vector<std::pair<const char*, int>> overflowing;
    for (const auto& part : {std::pair{"two sheets", onTwo}, std::pair{"three sheets", onThree}}) {
        if (part.second != 0)
            overflowing.push_back(part);
    }
    std::vector<int> counts{fitting};
    for (const auto& part : overflowing)
        counts.push_back(part.second);
    for (const int threads : {1, 0}) {
        const std::vector<PackRun> runs = fastest(counts, threads, repeats);
        const PackRun& one = runs.front();
        const int threadCount = threads == 0 ? QThread::idealThreadCount() : threads;
        std::printf("%-8d %-12s %6d %7d %10.1f %9s %10.1f %9s\n", threadCount, "one sheet", fitting, one.sheets,
                    one.ms, "", one.cpuMs, "");
        for (std::size_t k = 0; k < overflowing.size(); ++k) {
            const PackRun& run = runs[k + 1];
            const double ratio = run.ms / std::max(one.ms, 1e-3);
            withinTarget = withinTarget && ratio <= 3.0;
            std::printf("%-8d %-12s %6d %7d %10.1f %8.2fx %10.1f %8.2fx\n", threadCount, overflowing[k].first,
                        overflowing[k].second, run.sheets, run.ms, ratio, run.cpuMs,
                        run.cpuMs / std::max(one.cpuMs, 1e-3));
        }
    }
    std::printf("overflowing packs at most 3x the one-sheet pack: %s\n", withinTarget ? "yes" : "NO");
    return 0;
}
