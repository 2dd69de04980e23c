#pragma once

#include "RunSettings.h"

#include <PackedSheet.h>
#include <PackerInput.h>
#include <Project.h>
#include <TextureSetGroupTable.h>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QThreadPool>

#include <functional>

class Error;
class GraphicsModelFile;
class IAbortCheck;
class MaterialTextureSet;
class Scene;
class TextureExportPlan;

// One packing run of one project: the preparation on the job's (GUI) thread loads fresh copies
// of the project's models, the pipeline on a worker analyses, packs and exports them. Every run
// that reaches its preparation ends with exactly one finished(), whether it succeeded, failed
// or was aborted. The job and its abort check must live until finished() has been delivered;
// a job serves one run.
class PackerJob : public QObject
{
    Q_OBJECT

public:
    // A null abort check never aborts.
    explicit PackerJob(IAbortCheck* abortCheck);
    // Waits for a pipeline still on its worker: the worker runs job code after finished(),
    // and the receiver of finished() may destroy the job at once.
    ~PackerJob() override;

    // Schedules the run on this thread's event loop and returns at once; destroying the job
    // before the loop runs cancels it silently.
    void runAsync(const ProjectPtr& project);
    // The preparation and the pipeline on the calling thread.
    void runBlocking(const ProjectPtr& project);
    // True when the pipeline may start; otherwise the failure is reported and finished() emitted.
    bool prepare(const ProjectPtr& project);
    // Catches everything and always ends with finished().
    void run(const ProjectPtr& project);
    // The analysing stage alone: shapes, material texture sets, packer input.
    PackerInput analyse();

    // The run's own model copies (loaded by the preparation).
    QList<QSharedPointer<GraphicsModelFile>> models() const { return m_models; }
    // Wall time of each stage of the last run, measured around the stage's own work.
    int loadTimeMs() const { return m_loadTimeMs; }
    int analyseTimeMs() const { return m_analyseTimeMs; }
    int packTimeMs() const { return m_packTimeMs; }
    int exportTimeMs() const { return m_exportTimeMs; }
    QList<QSharedPointer<MaterialTextureSet>> materialSets() const { return m_materialSets; }
    // The sheets of the last packing, kept like the other members for whoever measures a run.
    QList<PackedSheet> sheets() const { return m_sheets; }

    // The text of the start event: the loaded models' material descriptions, sorted, unique.
    static QString collectShaderInfo(const ProjectPtr& project);

    // Tests only: called with the job at the end of a run, after finished(), on the run's
    // thread: stands for job code that a worker still runs after its last signal.
    static void setAfterFinishedHook(std::function<void(PackerJob*)> hook);

signals:
    void infoMessage(const QString& message);
    void errorMessage(const QString& message);
    void progress(int progress, const QString& currentTask);
    void finished();

private:
    enum class Stage { Settings, InputTextures, Loading, Analysing, Packing, Exporting };

    void logPackerInput(const ProjectPtr& project);
    // Fresh copies of the loaded models; throws Error when the project has no models, naming
    // every model and its reason when none can be used, and when every mesh of every model is
    // left out for model errors; else names each model left out in a warning line.
    void loadModels(const ProjectPtr& project);
    // Throws Error when two entries would write one output model file.
    void checkDistinctOutputs(const QList<GraphicsModelFile*>& entries) const;
    // A warning line per mesh that model errors keep out of packing; counted for the summary.
    // Answers how many meshes of the scene are left out.
    int reportLeftOutMeshes(const Scene* scene);
    // Answers how many polygon lists take part in no group (no textures defined).
    int groupPolygonLists(Scene* scene);
    void onPackingProgress(int value, const QString& text);
    void reportResult(const TextureExportPlan& plan);
    void reportFailure(const ProjectPtr& project, const Error& error);
    // Runs the body and reports an abort, an Error or anything else the way the user sees it.
    template <typename Body>
    bool reportingFailures(const ProjectPtr& project, Body body);
    void throwIfAborted() const;

    IAbortCheck* m_abortCheck;
    QList<QSharedPointer<GraphicsModelFile>> m_models;
    TextureSetGroupTable m_groups;
    QList<QSharedPointer<MaterialTextureSet>> m_materialSets;
    QList<PackedSheet> m_sheets;
    int m_loadTimeMs = 0;
    int m_leftOutMeshCount = 0;
    int m_analyseTimeMs = 0;
    int m_packTimeMs = 0;
    int m_exportTimeMs = 0;
    RunSettings m_settings;
    Stage m_stage = Stage::Settings;
    // The pipeline's own thread, never one of Qt's global pool: the pipeline waits for the image
    // savers, whose painting queues its parallel fills to the global pool; on one CPU that pool
    // has a single thread, which the waiting pipeline would hold.
    QThreadPool m_pipelineThread;
    QFuture<void> m_pipeline;
};

// Milliseconds to whole seconds for usage events: the nearest second below 9.5 s, one
// significant digit (rounded half up) above.
int roundSecondsForMetrics(int milliseconds);
// A ratio as a percentage in steps of ten, rounded half away from zero.
int ratioPercentage(double ratio);
