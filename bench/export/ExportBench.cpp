// Painting and saving a run of packed sheets: the saver with one thread against eight in the
// same run, and the process's peak memory growth against the saver's byte bound.
//   bench_export [sheets] [side]   (defaults: 20 sheets of 4096 x 4096, three texture types)
#include "ProcessMemory.h"
#include "SmoothTexture.h"

#include <ConcurrentImageSaver.h>
#include <PackedSheet.h>
#include <PackedTextureImage.h>
#include <PackerInputShape.h>
#include <SceneStandIns.h>
#include <SpritePlacement.h>
#include <TextureSetGroup.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// Resident memory of the process, sampled every 5 ms while a phase runs.
class PeakMemory
{
public:
    PeakMemory() : m_thread([this]() {
        while (!m_stop) {
            m_peak = std::max(m_peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    ~PeakMemory()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 peak() const { return m_peak; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_peak = 0;
    std::thread m_thread;
};

struct Result
{
    double seconds = 0;
    qint64 peakGrowth = 0;
};

Result run(const PackedSheet& sheet, int sheets, int threads, qint64 budget, const QString& folder)
{
    const ExportSettings settings{folder, QStringLiteral("png"), 100, 8, false};
    const qint64 before = residentBytes();
    Result result;
    QElapsedTimer timer;
    timer.start();
    {
        PeakMemory memory;
        ConcurrentImageSaver saver(threads, budget);
        for (int i = 0; i < sheets; ++i) {
            for (const OutputTextureSlot& slot : sheet.textures()) {
                saver.save(sheet, slot, QStringLiteral("%1/%2-%3.png").arg(folder).arg(i, 3, 10, QLatin1Char('0')).arg(slot.textureType()),
                           &settings);
            }
        }
        saver.waitForDone();
        if (saver.hasErrors())
            std::fprintf(stderr, "%s\n", qPrintable(saver.errorText()));
        result.peakGrowth = memory.peak() - before;
    }
    result.seconds = timer.elapsed() / 1000.0;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int sheets = argc > 1 ? std::atoi(argv[1]) : 20;
    const int side = argc > 2 ? std::atoi(argv[2]) : 4096;
    QTemporaryDir folder;

    TextureSet textures;
    const QStringList types{QStringLiteral("Albedo"), QStringLiteral("NormalMap"), QStringLiteral("Roughness")};
    for (int i = 0; i < types.size(); ++i) {
        const QString path = folder.filePath(types[i] + QStringLiteral(".png"));
        smoothTexture(side, i).save(path);
        textures.append(TextureSetEntry(types[i], path, QSize(side, side)));
    }
    // Islands of a 6 x 6 grid, half of them turned a quarter, packed where they came from.
    QList<QPolygonF> islands;
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 6; ++gx)
            islands.append(QPolygonF({{gx / 6.0 + 0.02, gy / 6.0 + 0.02}, {gx / 6.0 + 0.15, gy / 6.0 + 0.03},
                                      {gx / 6.0 + 0.14, gy / 6.0 + 0.15}, {gx / 6.0 + 0.03, gy / 6.0 + 0.12}}));
    SceneTesting::NamedMesh mesh(QStringLiteral("bench"));
    SceneTesting::FixedPolygonList polygons(&mesh, islands);
    auto group = QSharedPointer<TextureSetGroup>::create(textures);
    group->addPolygonList(&polygons);
    group->computeShapes();
    QList<QSharedPointer<PackerInputShape>> shapes;
    QList<SpritePlacement> placements;
    for (int index = 0; index < group->shapes().size(); ++index) {
        shapes.append(QSharedPointer<PackerInputShape>::create(group, index, QSize(side, side)));
        placements.append(SpritePlacement::fromTranslation(shapes.last().get(), QPoint(0, 0), 0));
    }
    QList<OutputTextureSlot> sheetSlots;
    for (const QString& type : types) {
        OutputTextureSlot slot(type, QSize(side, side));
        slot.setTargetSize(QSize(side, side));
        sheetSlots.append(slot);
    }
    const PackedSheet sheet(placements, sheetSlots, QSize(side, side));

    const qint64 budget = ConcurrentImageSaver::defaultByteBudget();
    const qint64 oneImage = PackedTextureImage::finishingBytes(sheetSlots.first().originalSize());
    std::printf("%d sheets of %d x %d, %d texture types; byte bound %.0f MiB (%.0f MiB per image)\n", sheets, side,
                side, int(types.size()), budget / 1048576.0, oneImage / 1048576.0);
    const Result baseline = run(sheet, sheets, 1, budget, folder.filePath(QStringLiteral("one")));
    std::printf("  1 thread:  %7.2f s, peak memory growth %6.0f MiB\n", baseline.seconds,
                baseline.peakGrowth / 1048576.0);
    const Result parallel = run(sheet, sheets, 8, budget, folder.filePath(QStringLiteral("eight")));
    std::printf("  8 threads: %7.2f s (x%.2f the 1-thread speed), peak memory growth %6.0f MiB (%.2f of the bound)\n",
                parallel.seconds, baseline.seconds / parallel.seconds, parallel.peakGrowth / 1048576.0,
                double(parallel.peakGrowth) / budget);
    const qint64 half = budget / 2;
    const Result bounded = run(sheet, sheets, 8, half, folder.filePath(QStringLiteral("half")));
    std::printf("  8 threads, bound %.0f MiB: %7.2f s, peak memory growth %6.0f MiB (%.2f of that bound)\n",
                half / 1048576.0, bounded.seconds, bounded.peakGrowth / 1048576.0, double(bounded.peakGrowth) / half);
    return 0;
}
