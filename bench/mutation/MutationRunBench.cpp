// The packing run against damaged models, as a user meets them: every FBX sample of Assimp's
// that names textures (or the models given), with generated textures beside it, is damaged by
// byte flips (1, 4, 16 and 64 random bytes) and by truncation (10 % to 90 % kept), and every
// damaged copy is packed by the real job, loaded as opening a project loads it, into an output
// folder that holds the output of a good run. Each run is classed; two outcomes are faults: a
// model the project could not load whose run reports success, and a failed run that changed the
// earlier output. The table ends with their counts; the program fails when there is any.
//   bench_mutation [--seed S] [MODEL.fbx ...]
#include "SmoothTexture.h"

#include <GraphicsModelFile.h>
#include <GraphicsModelFileFbx.h>
#include <OutputSettings.h>
#include <PackerJob.h>
#include <Project.h>
#include <PropertyFilename.h>
#include <PropertyListT.h>
#include <Scene.h>
#include <Texture.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

enum class Outcome { Packed, PackedMeshesLeftOut, LoadedRefused, UnusableRefused, UnusableSucceeded, ErrorChangedOutput };
const char* const OutcomeNames[] = {"loaded, packed",
                                    "loaded, packed with meshes left out (warned)",
                                    "loaded, refused with an error",
                                    "not loadable, refused with an error",
                                    "not loadable, reported as success (fault)",
                                    "failed run changed the earlier output (fault)"};
constexpr int OutcomeCount = 6;

QStringList assimpModels()
{
    QStringList models;
    QDirIterator it("/usr/share/assimp/models/FBX", {"*.fbx", "*.FBX"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        models.append(it.next());
    models.sort();
    return models;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file below the folder with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha1));
    }
    return files;
}

// The damaged copies of a model's bytes, each with a name.
QList<QPair<QString, QByteArray>> mutations(const QByteArray& original, QRandomGenerator& random)
{
    QList<QPair<QString, QByteArray>> result;
    for (int flips : {1, 4, 16, 64}) {
        for (int round = 0; round < 5; ++round) {
            QByteArray bytes = original;
            for (int i = 0; i < flips; ++i)
                bytes[qsizetype(random.bounded(quint64(bytes.size())))] ^= char(1 + random.bounded(255));
            result.append({QStringLiteral("%1 byte flips #%2").arg(flips).arg(round + 1), bytes});
        }
    }
    for (int percent = 10; percent <= 90; percent += 10)
        result.append({QStringLiteral("truncated to %1 %").arg(percent), original.left(original.size() * percent / 100)});
    return result;
}

struct RunResult
{
    bool loaded = false;
    QString error;
    QStringList warnings;
};

RunResult pack(const QString& model, const QString& output)
{
    ProjectPtr project = ProjectPtr::create();
    auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
    entry->filenameProperty()->setValueNoUndo(GFileName(model));
    RunResult result;
    result.loaded = entry->load(model);
    project->modelFileList()->appendSharedNoUndo(entry);
    project->outputSettings()->setOutputDirectory(output);
    project->outputSettings()->setMaxTextureSize(1024);
    PackerJob job(nullptr);
    QObject::connect(&job, &PackerJob::errorMessage, [&](const QString& text) { result.error = text; });
    QObject::connect(&job, &PackerJob::infoMessage, [&](const QString& text) {
        if (text.startsWith("Warning: "))
            result.warnings.append(text);
    });
    job.runBlocking(project);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    quint32 seed = 53;
    if (arguments.size() >= 2 && arguments.first() == "--seed") {
        seed = arguments.at(1).toUInt();
        arguments = arguments.mid(2);
    }
    const QStringList models = arguments.isEmpty() ? assimpModels() : arguments;
    QRandomGenerator random(seed);
    QTemporaryDir work;
    int counts[OutcomeCount] = {};
    int modelsUsed = 0;
    int textureSeed = 0;
    for (const QString& source : models) {
        const QString folder = work.filePath(QString::number(modelsUsed) + "-" + QFileInfo(source).completeBaseName());
        QDir().mkpath(folder);
        const QString model = folder + "/" + QFileInfo(source).fileName();
        const QByteArray original = readAll(source);
        GraphicsModelFileFbx scratch(nullptr, nullptr);
        if (!writeAll(model, original) || !scratch.load(model) || scratch.scene()->textures().isEmpty())
            continue;
        for (const Texture* texture : scratch.scene()->textures()) {
            const QString file = folder + "/" + texture->fileName(true);
            if (!QFileInfo::exists(file))
                smoothTexture(128, textureSeed++).save(file);
        }
        const QString output = folder + "/out";
        const RunResult good = pack(model, output);
        if (!good.error.isEmpty()) {
            std::printf("skipped %s: the undamaged model does not pack: %s\n", qPrintable(source), qPrintable(good.error));
            continue;
        }
        ++modelsUsed;
        for (const auto& [name, bytes] : mutations(original, random)) {
            writeAll(model, bytes);
            const QMap<QString, QByteArray> before = snapshot(output);
            const RunResult run = pack(model, output);
            Outcome outcome;
            if (!run.error.isEmpty())
                outcome = snapshot(output) != before ? Outcome::ErrorChangedOutput
                          : run.loaded               ? Outcome::LoadedRefused
                                                     : Outcome::UnusableRefused;
            else if (!run.loaded)
                outcome = Outcome::UnusableSucceeded;
            else
                outcome = run.warnings.isEmpty() ? Outcome::Packed : Outcome::PackedMeshesLeftOut;
            ++counts[int(outcome)];
            std::printf("%-40s %-22s %s%s\n", qPrintable(QFileInfo(source).fileName()), qPrintable(name),
                        OutcomeNames[int(outcome)],
                        run.error.isEmpty() ? "" : qPrintable(": " + run.error.section('\n', 0, 1).simplified()));
        }
        writeAll(model, original);
    }
    int total = 0;
    for (int count : counts)
        total += count;
    std::printf("\n%d damaged copies of %d models (seed %u)\n", total, modelsUsed, seed);
    for (int i = 0; i < OutcomeCount; ++i)
        std::printf("  %5d  %s\n", counts[i], OutcomeNames[i]);
    const int faults = counts[int(Outcome::UnusableSucceeded)] + counts[int(Outcome::ErrorChangedOutput)];
    return faults == 0 && total > 0 ? 0 : 1;
}
