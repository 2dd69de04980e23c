// Packing a project that overflows one sheet against packing the largest part of it that still
// fits one: material sets of generated UV islands, all of one texture type (so they share one
// packer entry and the group sheet packer fills every sheet set by set), on small sheets. Finds
// the largest leading part that packs onto one sheet, then times the pack phase of that part and
// of the whole project on one thread and on all threads, and prints the ratios of the same run.
//   bench_multisheet [REPEATS]
#include "SheetScene.h"

#include <MaterialTextureSet.h>
#include <PackedSheet.h>
#include <PackerInput.h>
#include <ShapePacker.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <limits>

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

// The shortest of `repeats` runs.
PackRun fastest(int count, int threadCount, int repeats)
{
    PackRun best{0, std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int i = 0; i < repeats; ++i) {
        const PackRun run = packLeadingSets(count, threadCount);
        best = {run.sheets, std::min(best.ms, run.ms), std::min(best.cpuMs, run.cpuMs)};
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("3")).toInt());
    const int fitting = largestOneSheetPart();
    std::printf("%d sets on sheets of at most %d px; the first %d fit one sheet; shortest of %d runs\n", setCount,
                maxSheetSize, fitting, repeats);
    std::printf("\n%-8s %12s %12s %7s %8s %13s %13s %9s\n", "threads", "one sheet ms", "overflow ms", "sheets",
                "ratio", "one sheet cpu", "overflow cpu", "cpu ratio");
    bool withinTarget = true;
    for (const int threads : {1, 0}) {
        const PackRun one = fastest(fitting, threads, repeats);
        const PackRun all = fastest(setCount, threads, repeats);
        const double ratio = one.ms > 0 ? all.ms / one.ms : 0.0;
        const double cpuRatio = one.cpuMs > 0 ? all.cpuMs / one.cpuMs : 0.0;
        withinTarget = withinTarget && ratio <= 3.0;
        std::printf("%-8d %12.1f %12.1f %7d %7.2fx %13.1f %13.1f %8.2fx\n",
                    threads == 0 ? QThread::idealThreadCount() : threads, one.ms, all.ms, all.sheets, ratio, one.cpuMs,
                    all.cpuMs, cpuRatio);
    }
    std::printf("overflowing pack at most 3x the one-sheet pack: %s\n", withinTarget ? "yes" : "NO");
    return 0;
}
