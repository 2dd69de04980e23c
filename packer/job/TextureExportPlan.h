#pragma once

#include "ExportSettings.h"
#include "OutputModelWriter.h"

#include <PackedSheet.h>
#include <PackerInput.h>

#include <QList>
#include <QString>
#include <QStringList>

class GraphicsModelFileFbx;
class IAbortCheck;

// The output stage of one run: names the output textures, has the packed ones painted and
// saved in parallel, copies the textures of unpacked sets, lets one writer per model re-point
// textures and move UVs, and saves the models. Call in this order: exportPacked, exportCopied,
// saveModels.
//
// The output folder is the user's. Nothing is written before the run is known to be safe, new
// files are staged beside their final place, and only saveModels replaces the previous run's
// files (those its manifest lists) with the complete new set. An export that fails or is
// aborted before that leaves the previous outputs as they were; the plan's destructor removes
// what it staged.
class TextureExportPlan
{
public:
    // The models are the run's own copies, not owned. A null abort check never aborts.
    // Throws Error, before anything is written, when a source texture or model lies inside the
    // textures folder, when an output model would replace its source model, or when two models
    // would be written to one file.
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
    // Saves every model, then puts the new set in place of the previous run's files. Throws
    // Error ("<path>: Failed to save model file") before anything is replaced.
    void saveModels();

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
    void checkNewNames(const QStringList& fileNames) const;
    void prepareStaging();
    QString stagedPath(const QString& finalPath) const;
    QString stagedModelPath(const QString& finalPath) const;
    QString modelOutputPath(const GraphicsModelFileFbx* model) const;
    void throwIfAborted() const;
    void swapInNewTextures();
    void swapBackPreviousTextures();
    void removeMediaEmbeddedInModels();
    void discardStaging();

    ExportSettings m_settings;
    QString m_outputDirectory;
    QString m_texturesDirectory;
    QList<OutputModelWriter> m_writers;
    const IAbortCheck* m_abortCheck;
    // File names in the textures folder, in writing order.
    QStringList m_newFiles;
    QStringList m_stagedModels;
    // While the models are saved: the previous run's files moved aside, the new ones placed.
    QStringList m_previousFiles;
    QStringList m_placedFiles;
    bool m_staging = false;
    int m_packedTextureCount = 0;
    int m_copiedTextureCount = 0;
    qint64 m_outputPixelCount = 0;
    qint64 m_outputByteCount = 0;
    QStringList m_warnings;
};
