// A whole packing run through the real job: load, prepare (analyse), pack and export, each with
// its wall time and peak resident memory, the sheets the run made and the texture bytes and
// pixels it read and wrote. Runs once on one CPU and once on all of them, each in a process of
// its own and both into OUTPUT, and says whether both wrote the same bytes.
//   bench_run [OUTPUT [MODEL.fbx ... | PROJECT.ovx]] [--side N] [--before OTHER_BENCH_RUN]
// Without models: every FBX sample of Assimp's and of our own tests (found through
// ORV_SOURCE_DIR, else the working folder, as ./bench.sh runs it) that names textures. A model's
// own textures are used where they exist; a generated N x N texture stands in for each missing
// one (default 1024: Assimp's boxes fill their textures, and on 2048 textures with padding they
// fit no sheet of the default largest size). Default output settings unless the project file
// sets them. With --before, the bench_run of an earlier build runs the same project on all CPUs
// in turn with this one, three times each, into one folder of its own (OUTPUT is not used): the
// table gives each phase's shortest time and each build's shortest process CPU time, and
// whether both wrote the same bytes (the same placements).
#include "ProcessMemory.h"
#include "SmoothTexture.h"

#include <DataModelWriter.h>
#include <Error.h>
#include <GraphicsModelFile.h>
#include <GraphicsModelFileFbx.h>
#include <MaterialTextureSet.h>
#include <OutputSettings.h>
#include <PackedSheet.h>
#include <PackerInputShape.h>
#include <PackerJob.h>
#include <Project.h>
#include <ProjectController.h>
#include <PropertyFilename.h>
#include <PropertyListT.h>
#include <Scene.h>
#include <Texture.h>
#include <TextureSetGroup.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QStringList Phases = {"load", "prepare", "pack", "export"};
constexpr int BeforeAfterRounds = 3;

QStringList sampleModels()
{
    // Assimp's samples with their subfolders; ours without the fuzz corpus below them.
    const QString sourceDir = qEnvironmentVariable("ORV_SOURCE_DIR", QDir::currentPath());
    const QList<QPair<QString, QDirIterator::IteratorFlag>> folders = {
        {"/usr/share/assimp/models/FBX", QDirIterator::Subdirectories},
        {sourceDir + "/scene/fbx/tests/data", QDirIterator::NoIteratorFlags}};
    QStringList models;
    for (const auto& [folder, flags] : folders) {
        QDirIterator it(folder, {"*.fbx", "*.FBX"}, QDir::Files, flags);
        while (it.hasNext())
            models.append(it.next());
    }
    models.sort();
    return models;
}

// The resident size every 5 ms from construction on, so that each phase's peak can be read once
// the run has told where its phases began.
class ResidentTimeline
{
public:
    ResidentTimeline()
    {
        m_clock.start();
        m_thread = std::thread([this]() {
            while (!m_stop) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~ResidentTimeline()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // The largest sample in [fromMs, toMs), or the size now when the span holds none.
    qint64 peak(qint64 fromMs, qint64 toMs)
    {
        sample();
        std::lock_guard lock(m_mutex);
        qint64 peak = 0;
        for (const auto& [ms, bytes] : m_samples)
            if (ms >= fromMs && ms < toMs)
                peak = std::max(peak, bytes);
        return peak > 0 ? peak : residentBytes();
    }

private:
    void sample()
    {
        const qint64 bytes = residentBytes();
        std::lock_guard lock(m_mutex);
        m_samples.emplace_back(m_clock.elapsed(), bytes);
    }

    QElapsedTimer m_clock;
    std::mutex m_mutex;
    std::vector<std::pair<qint64, qint64>> m_samples;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Texture files of a model where it finds them on this machine, in the order of its textures;
// an empty name for a texture whose file is missing.
QStringList foundTextureFiles(const QString& model)
{
    GraphicsModelFileFbx scratch(nullptr, nullptr);
    QStringList files;
    if (!scratch.load(model) || !scratch.scene())
        return files;
    for (const Texture* texture : scratch.scene()->textures()) {
        const QString file = texture->fileName(false);
        files.append(QFileInfo(file).isFile() ? file : QString());
    }
    return files;
}

// Copies each model into a folder of its own, with its own texture files beside the copy where
// the model has them and a generated image for every texture whose file is missing, and saves a
// project of them; answers the project file.
QString projectOfModels(const QStringList& models, const QString& folder, int side)
{
    ProjectPtr project = ProjectPtr::create();
    int seed = 0;
    int ownTextures = 0;
    int generatedTextures = 0;
    for (const QString& model : models) {
        const QString modelFolder = folder + "/" + QFileInfo(model).completeBaseName();
        QDir().mkpath(modelFolder);
        const QString copy = modelFolder + "/" + QFileInfo(model).fileName();
        QFile::copy(model, copy);
        const QStringList own = foundTextureFiles(model);
        GraphicsModelFileFbx scratch(nullptr, nullptr);
        if (!scratch.load(copy) || !scratch.scene() || scratch.scene()->textures().isEmpty()) {
            QDir(modelFolder).removeRecursively();
            continue;
        }
        const QList<Texture*> textures = scratch.scene()->textures();
        for (qsizetype i = 0; i < textures.size(); ++i) {
            // The copy finds a texture through the model's absolute path, else beside itself.
            if (QFileInfo(textures[i]->fileName(false)).isFile()) {
                ++ownTextures;
                continue;
            }
            const QString file = modelFolder + "/" + textures[i]->fileName(true);
            if (QFileInfo::exists(file))
                continue;
            if (!own.value(i).isEmpty() && QFile::copy(own.value(i), file)) {
                ++ownTextures;
            } else {
                smoothTexture(side, seed++).save(file);
                ++generatedTextures;
            }
        }
        auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
        if (entry->load(copy)) {
            project->modelFileList()->appendSharedNoUndo(entry);
            std::printf("model %s\n", qPrintable(QFileInfo(model).fileName()));
        }
    }
    std::printf("textures: %d of the models' own, %d generated (%d x %d)\n", ownTextures, generatedTextures, side,
                side);
    const QString file = folder + "/bench.ovx";
    project->filenameProperty()->setValueNoUndo(GFileName(file));
    DataModelWriter().save(project.data());
    return file;
}

struct TextureVolume
{
    qint64 bytes = 0;
    qint64 pixels = 0;

    void add(const QString& file)
    {
        const QSize size = QImageReader(file).size();
        if (!size.isValid())
            return;
        bytes += QFileInfo(file).size();
        pixels += qint64(size.width()) * size.height();
    }
};

// Every texture file the project's models find, each once.
TextureVolume inputTextures(const ProjectPtr& project)
{
    QSet<QString> files;
    for (const GraphicsModelFile* model : project->modelFiles(false)) {
        if (!model->scene())
            continue;
        for (const Texture* texture : model->scene()->textures())
            files.insert(QFileInfo(texture->fileName(false)).absoluteFilePath());
    }
    TextureVolume volume;
    for (const QString& file : std::as_const(files))
        volume.add(file);
    return volume;
}

// The images in the output folder that the run wrote: those changed since it started.
TextureVolume outputTextures(const QString& output, const QDateTime& started)
{
    TextureVolume volume;
    QDirIterator it(output, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).lastModified() >= started)
            volume.add(file);
    }
    return volume;
}

int packingRun(const QString& projectFile, const QString& output)
{
    ResidentTimeline memory;
    ProjectController controller;
    const ProjectPtr project = controller.openProject(projectFile);
    project->outputSettings()->setOutputDirectory(output);
    const QDateTime started = QDateTime::currentDateTime();
    PackerJob job(nullptr);
    QString error;
    QObject::connect(&job, &PackerJob::errorMessage, [&](const QString& text) { error = text; });
    // Loading ends as the job starts analysing; the later phases take the times the job measured
    // around their own work (its progress reports a packed sheet only once it is done).
    qint64 analysingFrom = -1;
    QObject::connect(&job, &PackerJob::progress, [&](int, const QString& text) {
        if (text == "Analysing polygon meshes...")
            analysingFrom = memory.elapsedMs();
    });
    job.runBlocking(project);
    const qint64 endMs = memory.elapsedMs();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "run failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 phaseMs[4] = {analysingFrom, job.analyseTimeMs(), job.packTimeMs(), job.exportTimeMs()};
    qint64 from = 0;
    for (int i = 0; i < 4; ++i) {
        const qint64 to = i == 3 ? endMs + 1 : from + phaseMs[i];
        std::printf("phase %s %lld %lld\n", qPrintable(Phases[i]), phaseMs[i], memory.peak(from, to));
        from = to;
    }

    double sheetArea = 0.0;
    double usedArea = 0.0;
    for (const PackedSheet& sheet : job.sheets()) {
        QSize size;
        for (const OutputTextureSlot& slot : sheet.textures()) {
            if (slot.targetSize().width() > size.width())
                size = slot.targetSize();
        }
        sheetArea += double(size.width()) * size.height();
        for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
            // Each shape's area at its set's size (as the packer prepares it), brought to the frame
            // the group was packed at.
            QSize own;
            for (const QSharedPointer<MaterialTextureSet>& set : job.materialSets()) {
                if (set->groups().contains(group))
                    own = set->maxTextureSize();
            }
            const double scale = double(sheet.packingFrameOf(group).width()) / double(own.width());
            for (int index = 0; index < group->shapes().size(); ++index) {
                for (const PolyShape& piece : PackerInputShape(group, index, own).shapes())
                    usedArea += double(piece.doubleArea()) / 2.0 * scale * scale;
            }
        }
    }
    std::printf("sheets %d %.0f %.0f %d\n", int(job.sheets().size()), sheetArea, usedArea, QThread::idealThreadCount());
    const TextureVolume in = inputTextures(project);
    const TextureVolume out = outputTextures(output, started);
    std::printf("textures %lld %lld %lld %lld\n", in.bytes, in.pixels, out.bytes, out.pixels);
    return 0;
}

// One run in this process; prints "phase NAME MS BYTES" lines, one "sheets ..." line and one
// "textures IN_BYTES IN_PIXELS OUT_BYTES OUT_PIXELS" line. A run that fails prints
// "run failed: REASON" and ends non-zero.
int childRun(const QString& projectFile, const QString& output)
{
    try {
        return packingRun(projectFile, output);
    } catch (const Error& error) {
        std::fprintf(stderr, "run failed: %s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run failed: %s\n", error.what());
    }
    return 1;
}

struct RunResult
{
    bool ok = false;
    QList<qint64> ms;
    QList<qint64> peak;
    int sheets = 0;
    double sheetArea = 0.0;
    double usedArea = 0.0;
    int threads = 0;
    double cpuSeconds = 0.0;
    TextureVolume in;
    TextureVolume out;
};

// Read and written texture files, so that a sheet larger than the textures it replaces shows.
void printTextureVolumes(const RunResult& run)
{
    std::printf("  textures in:  %12lld bytes %12lld px\n", run.in.bytes, run.in.pixels);
    std::printf("  textures out: %12lld bytes %12lld px (%.2fx the bytes, %.2fx the pixels)\n", run.out.bytes,
                run.out.pixels, run.in.bytes > 0 ? double(run.out.bytes) / double(run.in.bytes) : 0.0,
                run.in.pixels > 0 ? double(run.out.pixels) / double(run.in.pixels) : 0.0);
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// program: this bench or an earlier build of it; both speak the same child protocol.
RunResult runChild(const QString& projectFile, const QString& output, bool oneThread,
                   const QString& program = QCoreApplication::applicationFilePath())
{
    const double cpuBefore = childrenCpuSeconds();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {"--child", oneThread ? "1" : "0", projectFile, output});
    RunResult result;
    const bool finished = process.waitForFinished(-1);
    result.cpuSeconds = childrenCpuSeconds() - cpuBefore;
    if (!finished || process.exitCode() != 0)
        return result;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "phase") {
            result.ms.append(f.value(2).toLongLong());
            result.peak.append(f.value(3).toLongLong());
        } else if (f.value(0) == "sheets") {
            result.sheets = f.value(1).toInt();
            result.sheetArea = f.value(2).toDouble();
            result.usedArea = f.value(3).toDouble();
            result.threads = f.value(4).toInt();
        } else if (f.value(0) == "textures") {
            result.in = {f.value(1).toLongLong(), f.value(2).toLongLong()};
            result.out = {f.value(3).toLongLong(), f.value(4).toLongLong()};
        }
    }
    result.ok = result.ms.size() == 4;
    return result;
}

using Digests = QMap<QString, QByteArray>;

// The files of a folder by their paths in it. The models name their textures by absolute path
// behind a length field, so the runs compared write into the same folder, one after the other.
Digests digests(const QString& folder)
{
    Digests files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files.insert(QDir(folder).relativeFilePath(path),
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// Removes the files of the folder that are not among the kept ones: what a run wrote there.
void removeFilesExcept(const QString& folder, const Digests& kept)
{
    for (const QString& file : digests(folder).keys()) {
        if (!kept.contains(file))
            QFile::remove(QDir(folder).filePath(file));
    }
}

// Prints whether both runs wrote the same bytes, and the files that differ.
bool sameBytes(const Digests& firstFiles, const Digests& secondFiles, const char* what)
{
    std::printf("outputs of %s byte-identical: %s\n", what, firstFiles == secondFiles ? "yes" : "NO");
    for (auto it = secondFiles.cbegin(); it != secondFiles.cend(); ++it)
        if (firstFiles.value(it.key()) != it.value())
            std::printf("  differs: %s\n", qPrintable(it.key()));
    for (auto it = firstFiles.cbegin(); it != firstFiles.cend(); ++it)
        if (!secondFiles.contains(it.key()))
            std::printf("  only in the first: %s\n", qPrintable(it.key()));
    return firstFiles == secondFiles;
}


// Earlier build and this one in turn on all CPUs, into the same work folder; shortest phase
// times and CPU times.
int compareWithBefore(const QString& before, const QString& projectFile, const QString& output)
{
    RunResult best[2];
    Digests written[2];
    for (int round = 0; round < BeforeAfterRounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            QDir(output).removeRecursively();
            const RunResult run = which == 0 ? runChild(projectFile, output, false, before)
                                             : runChild(projectFile, output, false);
            if (!run.ok) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            written[which] = digests(output);
            RunResult& kept = best[which];
            if (!kept.ok) {
                kept = run;
                continue;
            }
            for (int i = 0; i < 4; ++i)
                kept.ms[i] = std::min(kept.ms[i], run.ms[i]);
            kept.cpuSeconds = std::min(kept.cpuSeconds, run.cpuSeconds);
        }
    }
    std::printf("\n%-8s %12s %12s %8s\n", "phase", "before ms", "after ms", "after/before");
    qint64 totals[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        std::printf("%-8s %12lld %12lld %8.2f\n", qPrintable(Phases[i]), best[0].ms[i], best[1].ms[i],
                    best[0].ms[i] > 0 ? double(best[1].ms[i]) / double(best[0].ms[i]) : 0.0);
        totals[0] += best[0].ms[i];
        totals[1] += best[1].ms[i];
    }
    std::printf("%-8s %12lld %12lld %8.2f\n", "total", totals[0], totals[1],
                totals[0] > 0 ? double(totals[1]) / double(totals[0]) : 0.0);
    std::printf("%-8s %12.2f %12.2f %8.2f   (process CPU seconds)\n", "cpu", best[0].cpuSeconds, best[1].cpuSeconds,
                best[0].cpuSeconds > 0 ? best[1].cpuSeconds / best[0].cpuSeconds : 0.0);
    for (const RunResult* r : {&best[0], &best[1]}) {
        std::printf("%s: %d sheets, sheet area %.0f px, used area %.0f px, %d threads\n",
                    r == &best[0] ? "before" : "after", r->sheets, r->sheetArea, r->usedArea, r->threads);
        printTextureVolumes(*r);
    }
    return sameBytes(written[0], written[1], "before and after") ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "1") {
        // Before any pool exists: every thread count of the run follows the CPUs it may use.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--child")
        return childRun(args.value(2), args.value(3));

    QStringList inputs;
    QString output;
    int side = 1024;
    QString before;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--side")
            side = args.value(++i).toInt();
        else if (args[i] == "--before")
            before = QFileInfo(args.value(++i)).absoluteFilePath();
        else if (output.isEmpty())
            output = args[i];
        else
            inputs.append(args[i]);
    }
    QTemporaryDir work;
    if (output.isEmpty())
        output = work.filePath("out-all");
    QString projectFile;
    if (inputs.size() == 1 && inputs.first().endsWith(".ovx", Qt::CaseInsensitive)) {
        projectFile = QFileInfo(inputs.first()).absoluteFilePath();
    } else {
        if (inputs.isEmpty())
            inputs = sampleModels();
        QElapsedTimer generation;
        generation.start();
        projectFile = projectOfModels(inputs, work.filePath("input"), side);
        std::printf("input: models with textures of %lld given, textures %d x %d generated in %lld ms\n",
                    qint64(inputs.size()), side, side, generation.elapsed());
    }

    output = QFileInfo(output).absoluteFilePath();
    if (!before.isEmpty())
        return compareWithBefore(before, projectFile, work.filePath("out"));
    const Digests existing = digests(output);
    const RunResult one = runChild(projectFile, output, true);
    const Digests oneFiles = digests(output);
    removeFilesExcept(output, existing);
    const RunResult all = one.ok ? runChild(projectFile, output, false) : RunResult();
    if (!one.ok || !all.ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    std::printf("\n%-8s %12s %12s %14s %14s %8s\n", "phase", "1 thr ms", "all ms", "1 thr peak MB", "all peak MB",
                "speed-up");
    for (int i = 0; i < 4; ++i)
        std::printf("%-8s %12lld %12lld %14.0f %14.0f %7.2fx\n", qPrintable(Phases[i]), one.ms[i], all.ms[i],
                    one.peak[i] / 1048576.0, all.peak[i] / 1048576.0,
                    all.ms[i] > 0 ? double(one.ms[i]) / double(all.ms[i]) : 0.0);
    qint64 oneTotal = 0, allTotal = 0;
    for (int i = 0; i < 4; ++i) {
        oneTotal += one.ms[i];
        allTotal += all.ms[i];
    }
    std::printf("%-8s %12lld %12lld %14s %14s %7.2fx\n", "total", oneTotal, allTotal, "", "",
                allTotal > 0 ? double(oneTotal) / double(allTotal) : 0.0);
    for (const RunResult* r : {&one, &all}) {
        std::printf("%d thread(s): %d sheets, sheet area %.0f px, used area %.0f px, density %.3f\n", r->threads,
                    r->sheets, r->sheetArea, r->usedArea, r->sheetArea > 0 ? r->usedArea / r->sheetArea : 0.0);
        printTextureVolumes(*r);
    }
    sameBytes(oneFiles, digests(output), qPrintable(QString("1 and %1 threads").arg(all.threads)));
    return 0;
}
