/*
 * Drives one packing run from a project to an output folder and reports it through signals.
 * prepare() works on the calling thread: it takes over the settings, checks the input textures and
 * loads copies of the models. run() then analyses, packs and exports those copies, on a worker
 * thread after runAsync() or on the same thread in runBlocking(). The halves hand data on through
 * members such as m_settings, m_models and m_groups, so prepare() must succeed before run()
 * starts. Both work inside reportingFailures(), which turns exceptions into messages, and the half
 * that ends the run emits finished().
 */
#include "PackerJob.h"

#include "TextureExportPlan.h"

#include <AbortException.h>
#include <GLinkDispatcher.h>
#include <GraphicsModelFile.h>
#include <IAbortCheck.h>
#include <ImageCache.h>
#include <Material.h>
#include <MaterialTextureSet.h>
#include <Mesh.h>
#include <Metrics.h>
#include <OutOfMemoryError.h>
#include <OutputSettings.h>
#include <PolygonList.h>
#include <Scene.h>
#include <ShapePacker.h>
#include <Texture.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// Divides pixel counts as well as bytes, so one reported megapixel is a 1024 x 1024 image. The
// divisions are integer ones and drop the fraction.
constexpr qint64 Mebi = 1048576;

// Begins with the line break, so it serves both before the first item and as the separator between
// items.
const QString listIndent = QStringLiteral("\n    ");

// A texture whose UVs reach this far outside the unit square is repeated: it is copied, not packed.
constexpr double CopiedOverflow = 0.01;

// Keeps the order of the scene's nodes and drops those that are not meshes. The pointers still
// belong to the scene, which must outlive the list.
QList<const Mesh*> meshesOf(const Scene* scene)
{
    QList<const Mesh*> meshes;
    for (SceneNode* node : scene->nodes()) {
        if (const Mesh* mesh = dynamic_cast<const Mesh*>(node))
            meshes.append(mesh);
    }
    return meshes;
}

// Works on its own copy, so a caller can still count duplicates in the list it passed. Paths that
// differ only in letter case stay separate.
QStringList sortedUnique(QStringList list)
{
    list.sort(Qt::CaseSensitive);
    list.removeDuplicates();
    return list;
}

} // namespace

// Gives true only when the body ran to its end. An abort has its own handler, so it yields a plain
// message and no failure event.
template <typename Body>
bool PackerJob::reportingFailures(const ProjectPtr& project, Body body)
{
    try {
        body();
        return true;
    } catch (const AbortException&) {
        emit errorMessage(QStringLiteral("Packer aborted!"));
    } catch (const Error& error) {
        // The report must not cost the run its finished().
        try {
            reportFailure(project, error);
        } catch (...) {
            // reportFailure() sends the error text as its last step, so when gathering the event
            // throws, the text has not gone out yet and is sent here.
            emit errorMessage(error.toString());
        }
    } catch (...) {
        emit errorMessage(QStringLiteral("Packer failed: unexpected error"));
    }
    return false;
}

PackerJob::PackerJob(IAbortCheck* abortCheck) : m_abortCheck(abortCheck)
{
    // With a single thread, pipelines queued on this pool run one after another.
    m_pipelineThread.setMaxThreadCount(1);
}

namespace {
// One hook serves all jobs. run() reads it without a lock, so it must be set while no run is under
// way.
std::function<void(PackerJob*)> afterFinishedHook;
} // namespace

PackerJob::~PackerJob()
{
    // The worker's lambda uses this object's members, so they must stay until it returns. Nothing
    // here asks for an abort: the wait lasts as long as the run does.
    m_pipeline.waitForFinished();
}

void PackerJob::setAfterFinishedHook(std::function<void(PackerJob*)> hook)
{
    afterFinishedHook = std::move(hook);
}

void PackerJob::runAsync(const ProjectPtr& project)
{
    // Preparation starts from the event loop of the job's thread, after runAsync() has returned,
    // and is dropped if the job is destroyed first. The lambdas capture project by value because
    // the caller's reference may be gone by then.
    QTimer::singleShot(0, this, [this, project]() {
        // prepare() has already emitted finished() when it fails.
        if (!prepare(project))
            return;
        m_pipeline = QtConcurrent::run(&m_pipelineThread, [this, project]() { run(project); });
    });
}

void PackerJob::runBlocking(const ProjectPtr& project)
{
    if (prepare(project))
        run(project);
}

bool PackerJob::prepare(const ProjectPtr& project)
{
    const bool prepared = reportingFailures(project, [&]() {
        const OutputSettings* settings = project->outputSettings();
        Metrics::trackEvent(QStringLiteral("packer start"),
                            {{QStringLiteral("number of model files"), int(project->modelFiles(true).size())},
                             {QStringLiteral("input texture types"), project->textureTypeNames().join(QStringLiteral("; "))},
                             {QStringLiteral("shader info"), collectShaderInfo(project)},
                             {QStringLiteral("max texture size"), settings->maxTextureSize()},
                             {QStringLiteral("size constraints"), settings->sizeConstraints()},
                             {QStringLiteral("mesh distance"), settings->meshDistance()},
                             {QStringLiteral("image format"), settings->imageFormat()},
                             {QStringLiteral("embed media"), settings->embedMedia()}});
        m_stage = Stage::Settings;
        // Must come before loadModels(), which names the output folder from m_settings when two
        // models clash. The pipeline also reads this copy instead of the project's settings.
        m_settings = RunSettings::fromOutputSettings(*settings);
        QElapsedTimer timer;
        timer.start();
        emit progress(0, QStringLiteral("Loading 3D model files..."));
        m_stage = Stage::InputTextures;
        // Comes before the models are copied, so an unreadable texture ends the run before that
        // work is done.
        logPackerInput(project);
        m_stage = Stage::Loading;
        loadModels(project);
        m_loadTimeMs = int(timer.elapsed());
    });
    // After a success finished() is left to run(); after a failure run() is not called, so the
    // signal has to come from here.
    if (!prepared)
        emit finished();
    return prepared;
}

// The project is needed here only for the failure report; the work itself uses what prepare()
// stored in members.
void PackerJob::run(const ProjectPtr& project)
{
    reportingFailures(project, [&]() {
        // Fails as the export would, before the whole pack is spent on an output that cannot be
        // written.
        m_stage = Stage::Exporting;
        TextureExportPlan::checkOutputFolderWritable(m_settings.exportSettings.outputDirectory);
        QElapsedTimer timer;
        timer.start();
        emit progress(5, QStringLiteral("Analysing polygon meshes..."));
        m_stage = Stage::Analysing;
        const PackerInput input = analyse();
        // restart() returns the elapsed time and begins the next measurement at once, so the stage
        // times follow each other without a gap.
        m_analyseTimeMs = int(timer.restart());

        m_stage = Stage::Packing;
        {
            // The inner scope destroys the packer, and its progress connection with it, before the
            // export starts.
            ShapePacker packer(m_settings.maxTextureSize, m_settings.exportSettings.meshDistance,
                               m_settings.sizeConstraints, m_abortCheck, 1);
            // The packer lives on this (worker) thread, the job on its own: the progress is queued
            // to the job's thread there, and arrives before the worker's later signals.
            connect(&packer, &ShapePacker::progress, this,
                    [this](int value, const QString& text) { onPackingProgress(value, text); });
            m_sheets = packer.pack(input);
        }
        m_packTimeMs = int(timer.restart());
        // Catches an abort asked for while the packer was finishing, before any texture is
        // exported.
        throwIfAborted();

        emit progress(90, QStringLiteral("Exporting textures..."));
        m_stage = Stage::Exporting;
        // The plan gets plain pointers; m_models keeps the copies alive while it works.
        QList<GraphicsModelFileFbx*> models;
        for (const QSharedPointer<GraphicsModelFile>& copy : std::as_const(m_models))
            models.append(copy->model());
        TextureExportPlan plan(m_settings.exportSettings, models, m_abortCheck);
        plan.exportPacked(m_sheets);
        plan.exportCopied(input);
        plan.saveModels();
        m_exportTimeMs = int(timer.restart());

        const int packRatio = ratioPercentage(TextureExportPlan::packRatio(m_sheets));
        const int packableRatio = ratioPercentage(TextureExportPlan::packableRatio(input));
        reportResult(plan);
        for (const QString& warning : plan.warnings())
            emit infoMessage(warning);
        // The folder name is the user's: encoded in the link, escaped in the text.
        const QString folder = m_settings.exportSettings.outputDirectory;
        // Both texts go in through one arg() call. A percent-encoded link could hold a sequence
        // such as %2B, in which a second, chained arg() would find the marker %2.
        emit infoMessage(QStringLiteral("<a href='%1'>%2</a>")
                             .arg(GLinkDispatcher::fileLink(folder), folder.toHtmlEscaped()));
        emit progress(100, QStringLiteral("Done!"));
        Metrics::trackEvent(QStringLiteral("packer succeeded"),
                            {{QStringLiteral("load time"), roundSecondsForMetrics(m_loadTimeMs)},
                             {QStringLiteral("prepare time"), roundSecondsForMetrics(m_analyseTimeMs)},
                             {QStringLiteral("pack time"), roundSecondsForMetrics(m_packTimeMs)},
                             {QStringLiteral("export time"), roundSecondsForMetrics(m_exportTimeMs)},
                             {QStringLiteral("total time"), roundSecondsForMetrics(m_loadTimeMs + m_analyseTimeMs
                                                                                   + m_packTimeMs + m_exportTimeMs)},
                             {QStringLiteral("cores"), QThread::idealThreadCount()},
                             {QStringLiteral("pack ratio"), packRatio},
                             {QStringLiteral("packable ratio"), packableRatio}});
    });
    // Stands outside the guarded body, so it is reached after success, failure and abort alike.
    emit finished();
    // Called on the thread that executed run(). A run that already fails in prepare() does not get
    // here.
    if (afterFinishedHook)
        afterFinishedHook(this);
}

PackerInput PackerJob::analyse()
{
    // Shape preparation polls nothing itself; an abort asked for meanwhile ends the run here,
    // before the packer starts.
    throwIfAborted();
    // Must come before the material sets are built, as they are made from the groups and the
    // packer input is made from the sets.
    m_groups.computeShapes();
    throwIfAborted();
    m_materialSets = buildMaterialTextureSets(m_groups);
    return buildPackerInput(m_materialSets);
}

// Relies on modelFiles(false) to return files that have a scene; loadModels() asks with true and
// checks for a missing scene itself.
QString PackerJob::collectShaderInfo(const ProjectPtr& project)
{
    QStringList descriptions;
    for (const GraphicsModelFile* file : project->modelFiles(false)) {
        for (const Material* material : file->scene()->materials())
            descriptions.append(material->description());
    }
    // Materials with the same description appear once, in an order that does not depend on the
    // order of the models.
    return sortedUnique(descriptions).join(QStringLiteral("; "));
}

// Checks the input as well as logging it: it first collects the texture paths of all polygon
// lists, then reads each file's size, and throws when one cannot be read.
void PackerJob::logPackerInput(const ProjectPtr& project)
{
    QStringList inputFiles;
    QStringList copiedFiles;
    for (const GraphicsModelFile* file : project->modelFiles(false)) {
        for (const Mesh* mesh : meshesOf(file->scene())) {
            for (const PolygonList* list : mesh->polygonLists()) {
                const Material* material = list->material();
                // A missing material gives an empty type list and is skipped with it, so material
                // is not null in the loop below.
                const QList<QString> types = material ? material->textureTypes() : QList<QString>();
                if (types.isEmpty())
                    continue;
                double overflow = 0.0;
                // An overflow of 0.004 still counts as packed, 0.01 as copied. When uvOverflow()
                // returns false the list does not count as copied, whatever the value.
                const bool copied = list->uvOverflow(overflow) && overflow >= CopiedOverflow;
                for (const QString& type : types) {
                    const Texture* texture = material->texture(type);
                    if (!texture)
                        continue;
                    const QString path = texture->fileName(false);
                    inputFiles.append(path);
                    if (copied)
                        copiedFiles.append(path);
                }
            }
        }
    }
    // A texture shared by many polygon lists must enter the totals below only once.
    inputFiles = sortedUnique(inputFiles);
    copiedFiles = sortedUnique(copiedFiles);

    qint64 pixels = 0;
    qint64 bytes = 0;
    QStringList failedFiles;
    for (const QString& path : std::as_const(inputFiles)) {
        try {
            const QSize size = ImageCache::imageSize(path);
            if (!size.isValid()) {
                // Failures are collected instead of ending the loop, so one message names all
                // unreadable files.
                failedFiles.append(path);
                continue;
            }
            // Widened before multiplying: 65536 x 65536 pixels would not fit in an int.
            pixels += qint64(size.width()) * size.height();
            bytes += ImageCache::fileSize(path);
        } catch (const Error& error) {
            // The message names the file and why it cannot be read.
            failedFiles.append(error.message());
        } catch (...) {
            failedFiles.append(path);
        }
    }
    if (!failedFiles.isEmpty())
        throw Error(QStringLiteral("Failed to load the following textures files:") + listIndent +
                    failedFiles.join(listIndent));

    emit infoMessage(QStringLiteral("Packer input:"));
    emit infoMessage(QStringLiteral("    %1 texture files").arg(inputFiles.size()));
    emit infoMessage(QStringLiteral("    %1 MB on disk").arg(bytes / Mebi));
    emit infoMessage(QStringLiteral("    %1 megapixels image data").arg(pixels / Mebi));
    emit infoMessage(QString());
    if (!copiedFiles.isEmpty()) {
        emit infoMessage(QStringLiteral("Following textures will just be copied instead of packed, as they are used "
                                        "by meshes with UV coordinates outside [0, 1]:"));
        for (const QString& path : std::as_const(copiedFiles))
            emit infoMessage(QStringLiteral("    ") + path);
        emit infoMessage(QString());
    }
}

void PackerJob::loadModels(const ProjectPtr& project)
{
    m_models.clear();
    m_leftOutMeshCount = 0;
    // Asks for entries without a scene too, so that the loop below can name them as left out.
    const QList<GraphicsModelFile*> entries = project->modelFiles(true);
    // A run without models would only clear the earlier output.
    if (entries.isEmpty())
        throw Error(QStringLiteral("The project has no model files: there is nothing to pack."));
    checkDistinctOutputs(project->modelFiles(false));
    QStringList unusable;
    for (const GraphicsModelFile* entry : entries) {
        if (!entry->scene()) {
            unusable.append(entry->loadFailure().isEmpty()
                                ? QStringLiteral("Model file %1 is not loaded").arg(entry->fileName(true))
                                : entry->loadFailure());
            continue;
        }
        try {
            // The run groups, changes and saves this copy. A copy that fails to load costs only
            // its own model as long as another one loads.
            m_models.append(entry->loadCopy());
        } catch (const Error& error) {
            unusable.append(error.message());
        }
    }
    // Packing nothing when there was something to pack would only clear the earlier output.
    if (m_models.isEmpty() && !unusable.isEmpty())
        throw Error(QStringLiteral("No model file could be loaded:") + listIndent + unusable.join(listIndent));
    for (const QString& reason : std::as_const(unusable))
        emit infoMessage(QStringLiteral("Warning: model left out: ") + reason);

    // Removes the groups of an earlier run on this job, so that only lists of the copies just
    // loaded are packed.
    m_groups.clear();
    // A model that simply has no meshes is written as it is; one whose every mesh is left out
    // gives nothing, and a run of only such models would only clear the earlier output.
    bool anyModelKept = false;
    for (const QSharedPointer<GraphicsModelFile>& copy : std::as_const(m_models)) {
        const int leftOut = reportLeftOutMeshes(copy->scene());
        // With 3 meshes, 2 left out keep the model and 3 do not. A model without meshes has 0 left
        // out and is kept by the middle test, as 0 < 0 would fail.
        anyModelKept = anyModelKept || leftOut == 0 || leftOut < meshesOf(copy->scene()).size();
        const int skipped = groupPolygonLists(copy->scene());
        if (skipped > 0)
            emit infoMessage(QStringLiteral("%1: Skipped %2 polygon lists (no textures defined)")
                                 .arg(copy->fileName(true))
                                 .arg(skipped));
    }
    if (!anyModelKept)
        throw Error(QStringLiteral("Every mesh of every model is left out for model errors: there is nothing to pack."));
}

void PackerJob::checkDistinctOutputs(const QList<GraphicsModelFile*>& entries) const
{
    // Every model is written under its own file name into the output folder; a model listed
    // twice is refused here, before loading thousands of copies only to refuse them at export.
    QHash<QString, QStringList> sourcesByName;
    // Keeps the names in the order of the project, which the hash does not, so the clash reported
    // is the first one listed.
    QStringList names;
    for (const GraphicsModelFile* entry : entries) {
        const QString name = entry->fileName(true);
        if (!sourcesByName.contains(name))
            names.append(name);
        sourcesByName[name].append(entry->fileName(false));
    }
    for (const QString& name : std::as_const(names)) {
        const QStringList sources = sourcesByName.value(name);
        if (sources.size() < 2)
            continue;
        QStringList lines;
        for (const QString& source : sortedUnique(sources)) {
            // Counts in the full list, as the loop runs over the list without duplicates. A path
            // listed twice beside another one of the same name gives two lines, the first ending
            // in "(listed 2 times)".
            const qsizetype count = sources.count(source);
            lines.append(count > 1 ? QStringLiteral("%1 (listed %2 times)").arg(source).arg(count) : source);
        }
        throw Error(QStringLiteral("These models would be written to the same output file %1:")
                        .arg(QDir(m_settings.exportSettings.outputDirectory).filePath(name)) +
                    listIndent + lines.join(listIndent));
    }
}

int PackerJob::reportLeftOutMeshes(const Scene* scene)
{
    // A mesh whose model errors kept it from having polygon lists takes no part in packing.
    int leftOut = 0;
    for (const Mesh* mesh : meshesOf(scene)) {
        // Both conditions are needed: a mesh with errors that still has polygon lists is packed,
        // and one that is merely empty is no cause for a warning.
        if (!mesh->hasErrors() || !mesh->polygonLists().isEmpty())
            continue;
        ++leftOut;
        emit infoMessage(QStringLiteral("Warning: mesh left out: %1%2")
                             .arg(mesh->logPrefix(), QStringList(mesh->errors()).join(QStringLiteral("; "))));
    }
    // The member adds up over all models for the final report, while the return value covers this
    // scene alone, which loadModels() compares with its mesh count.
    m_leftOutMeshCount += leftOut;
    return leftOut;
}

// Fills m_groups, from which analyse() later computes the shapes. A list that the groups refuse is
// no error, only counted for the caller's message.
int PackerJob::groupPolygonLists(Scene* scene)
{
    int skipped = 0;
    for (const Mesh* mesh : meshesOf(scene)) {
        for (PolygonList* list : mesh->polygonLists()) {
            if (!m_groups.addPolygonList(list))
                ++skipped;
        }
    }
    return skipped;
}

void PackerJob::onPackingProgress(int value, const QString& text)
{
    // Maps the packer's 0 to 100 onto 10 to 90, between the analysis at 5 and the export at 90: 50
    // stays 50 and 33 becomes 36. Multiplying first matters, as value / 100 would be 0 until the
    // very end.
    emit progress(value * 80 / 100 + 10, text);
}

// Reads the plan's totals, so it belongs after the textures and models have been written.
void PackerJob::reportResult(const TextureExportPlan& plan)
{
    emit infoMessage(QStringLiteral("Packer result:"));
    emit infoMessage(QStringLiteral("    %1 packed textures").arg(plan.packedTextureCount()));
    emit infoMessage(QStringLiteral("    %1 copied textures").arg(plan.copiedTextureCount()));
    if (m_leftOutMeshCount > 0)
        emit infoMessage(QStringLiteral("    %1 meshes left out for model errors").arg(m_leftOutMeshCount));
    emit infoMessage(QStringLiteral("    %1 MB on disk").arg(plan.outputByteCount() / Mebi));
    emit infoMessage(QStringLiteral("    %1 megapixels image data").arg(plan.outputPixelCount() / Mebi));
    emit infoMessage(QString());
}

void PackerJob::reportFailure(const ProjectPtr& project, const Error& error)
{
    // Indexed by the value of m_stage: the names must stay in the order of the Stage values, and a
    // new stage needs its name at the same position.
    static const char* const stageNames[] = {"settings", "input textures", "model loading",
                                             "analysis",  "packing",        "export"};
    // The error's text names the user's files; the event carries only where the run failed.
    QString reason = QString::fromLatin1(stageNames[int(m_stage)]);
    if (dynamic_cast<const OutOfMemoryError*>(&error))
        reason += QStringLiteral(": out of memory");
    const QSize largest = project->largestTextureSize();
    // The last arg() fills both %3 markers, for example "4096x2048 -> 1024x1024".
    Metrics::trackEvent(QStringLiteral("packer failed"),
                        {{QStringLiteral("max texture size"), QStringLiteral("%1x%2 -> %3x%3")
                                                                  .arg(largest.width())
                                                                  .arg(largest.height())
                                                                  .arg(project->outputSettings()->maxTextureSize())},
                         {QStringLiteral("reason"), reason}});
    // Stays last: if a step above throws, reportingFailures() sends this text itself, and the user
    // would otherwise get it twice.
    emit errorMessage(error.toString());
}

void PackerJob::throwIfAborted() const
{
    // Without an abort check the run cannot be aborted here. The exception unwinds to
    // reportingFailures(), which reports the abort.
    if (m_abortCheck && m_abortCheck->isAborted())
        throw AbortException();
}

// Rounds to whole seconds below ten and to one significant digit from there on: 2499 ms gives 2,
// 47 s gives 50 and 250 s gives 300.
int roundSecondsForMetrics(int milliseconds)
{
    const int rounded = milliseconds + 500;
    const int seconds = rounded / 1000;
    if (rounded / 10000 == 0)
        return seconds;
    int step = 10;
    // Widens the step until the rounded value has one digit left. The half step counts in the
    // test: 94 s stays at step 10 and gives 90, while 95 s would round to ten tens, moves to step
    // 100 and gives 100.
    while ((seconds + step / 2) / step >= 10)
        step *= 10;
    const int t = seconds + step / 2;
    return t - t % step;
}

// Rounds a ratio to the nearest ten percent: 0.87 becomes 8.7, then 9.2 with the half added, and
// gives 90.
int ratioPercentage(double ratio)
{
    double x = ratio * 10.0;
    // A ratio that is not finite, such as one from a division by zero, counts as 0. The limit
    // keeps the conversion to int and the multiplication by 10 in range.
    if (!std::isfinite(x) || std::abs(x) > 1e8)
        return 0;
    // The conversion to int cuts towards zero, so the half is added away from zero: -0.87 gives
    // -90.
    x += x >= 0 ? 0.5 : -0.5;
    return int(x) * 10;
}
