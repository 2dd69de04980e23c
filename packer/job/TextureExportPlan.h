#pragma once

#include "ExportSettings.h"
#include "OutputFolderLock.h"
#include "OutputModelWriter.h"
#include "OutputSwap.h"
#include "RunManifest.h"
#include "RunRecords.h"

#include <PackedSheet.h>
#include <PackerInput.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class GraphicsModelFileFbx;
class IAbortCheck;

// The output stage of one run: names the output textures, has the packed ones painted and
// saved in parallel, copies the textures of unpacked sets, lets one writer per model re-point
// textures and move UVs, and saves the models. Call in this order: exportPacked, exportCopied,
// saveModels.
//
// The output folder is the user's. Nothing is written before the run is known to be safe: a
// file in the way of an output that no earlier run's manifest lists is refused, and so is any
// record in the folder that no run of this account wrote (RunRecords). New files are
// written into a work folder of the run's own, and only saveModels replaces the earlier run's
// files (those its manifest lists, models and textures) with the complete new set, all or
// nothing (OutputSwap). An export that fails or is aborted leaves the earlier outputs as they
// were once the plan is gone.
class TextureExportPlan
{
public:
    // The models are the run's own copies, not owned. A null abort check never aborts.
    // Throws Error, before anything is written, when the output folder is a file or cannot be
    // written, when its textures folder is a link or a file, when a source texture or model
    // lies inside the textures folder, when an output model would replace its source model or
    // a file the earlier run did not write, or when two models would be written to one file,
    // or while another run writes into the output folder, or when this account's key is
    // refused (AccountKey). A file that the earlier run's manifest lists but that has changed
    // since counts as the user's. Restores the earlier run first when a killed run left its
    // files half swapped.
    TextureExportPlan(const ExportSettings& settings, const QList<GraphicsModelFileFbx*>& models,
                      const IAbortCheck* abortCheck = nullptr);
    ~TextureExportPlan();
    TextureExportPlan(const TextureExportPlan&) = delete;
    TextureExportPlan& operator=(const TextureExportPlan&) = delete;

    QString outputDirectory() const { return m_outputDirectory; }
    QString texturesDirectory() const { return m_texturesDirectory; }
    // The final path of an output texture; an empty extension is the image format.
    QString outputFileName(int index, const QString& textureType, bool copied, const QString& extension) const;

    // Paints and saves every texture of every sheet, then points the models at them and moves
    // their UVs. One list of final paths per sheet, in slot order. Throws Error with one line per
    // texture that could not be saved; AbortException on abort.
    QList<QStringList> exportPacked(const QList<PackedSheet>& sheets);
    // Copies the textures of the groups of unpackable sets and points the models at them. One
    // list of final paths per group, in texture-set order. Throws Error when a copy fails.
    QList<QStringList> exportCopied(const PackerInput& input);
    // Saves every model and puts the new set in place of the earlier run's files. Throws Error
    // ("<path>: Failed to save model file: <reason>") with the earlier files back in place, and
    // so when an earlier file changed while the run was writing.
    void saveModels();
    // Called at every step that changes the output folder; tests stop or fail the run there.
    void setStepHook(OutputSwap::StepHook hook) { m_stepHook = std::move(hook); }

    // Throws, before a run packs, the Error its export would end with when the output folder
    // cannot be used, created or written; leaves nothing behind.
    static void checkOutputFolderWritable(const QString& outputDirectory);
    static double packRatio(const QList<PackedSheet>& sheets);
    static double packableRatio(const PackerInput& input);

    // Successes only.
    int packedTextureCount() const { return m_packedTextureCount; }
    int copiedTextureCount() const { return m_copiedTextureCount; }
    qint64 outputPixelCount() const { return m_outputPixelCount; }
    qint64 outputByteCount() const { return m_outputByteCount; }
    // What the run could not do as asked, for the job's report.
    QStringList warnings() const { return m_warnings; }

private:
    void checkModels() const;
    void checkSourcesOutsideTexturesFolder() const;
    void checkFreeOrEarlierOutput(const QString& file) const;
    void checkNewNames(const QStringList& fileNames) const;
    void prepareStaging();
    QString stagedPath(const QString& finalPath) const;
    QString modelOutputPath(const GraphicsModelFileFbx* model) const;
    void throwIfAborted() const;
    void swapInNewFiles();
    bool modelsCarryNewTextures();

    ExportSettings m_settings;
    QString m_outputDirectory;
    QString m_texturesDirectory;
    QList<OutputModelWriter> m_writers;
    const IAbortCheck* m_abortCheck;
    OutputSwap::StepHook m_stepHook;
    RunRecords m_records;
    // Held from the first look into the output folder to the end of the run; before the run's
    // own work folder, which it protects.
    std::unique_ptr<OutputFolderLock> m_lock;
    // Folders the run created, outermost first: removed again when the run leaves them empty.
    QStringList m_createdFolders;
    // The earlier run's files that are still as it wrote them, its manifest among them.
    QList<RunManifest::Entry> m_previousFiles;
    QSet<QString> m_previousFileSet;
    // Texture file names in the textures folder, in writing order.
    QStringList m_newFiles;
    std::unique_ptr<OutputSwap> m_swap;
    int m_packedTextureCount = 0;
    int m_copiedTextureCount = 0;
    qint64 m_outputPixelCount = 0;
    qint64 m_outputByteCount = 0;
    QStringList m_warnings;
};
