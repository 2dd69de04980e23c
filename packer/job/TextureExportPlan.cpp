#include "TextureExportPlan.h"

#include "ConcurrentImageSaver.h"
#include "OutputFileNames.h"
#include "PackedTextureImage.h"
#include "RunManifest.h"

#include <AbortException.h>
#include <Error.h>
#include <FbxGraph.h>
#include <FbxGraphObject.h>
#include <FbxModelFile.h>
#include <FbxTextureFile.h>
#include <FileTools.h>
#include <GraphicsModelFileFbx.h>
#include <IAbortCheck.h>
#include <MaterialTextureSetFilters.h>
#include <Scene.h>
#include <Texture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QThread>

#include <cstdio>

namespace {

const QString stagingFolderName = QStringLiteral(".orvanta-staging");
const QString backupFolderName = QStringLiteral(".orvanta-previous");
const QString listSeparator = QStringLiteral("\n  - ");

// Where the path really lies, for paths that exist; the cleaned absolute path otherwise.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool liesInside(const QString& path, const QString& folder)
{
    return resolvedPath(path).startsWith(resolvedPath(folder) + QLatin1Char('/'));
}

// Replaces the destination in one step (a plain rename: the two lie in one file system).
void moveIntoPlace(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("Failed to move the new file into place"), to);
}

// The groups of the sets that are copied instead of packed, in input order.
QList<QSharedPointer<TextureSetGroup>> unpackableGroups(const PackerInput& input)
{
    QList<QSharedPointer<TextureSetGroup>> groups;
    for (const QList<QSharedPointer<MaterialTextureSet>>& entry : input) {
        for (const QSharedPointer<MaterialTextureSet>& set : filterMaterialTextureSets(entry, UnpackableSets))
            groups += set->groups();
    }
    return groups;
}

// The suffix a copy takes: its source's, else the one of the format its content shows.
QString copySuffix(const QString& source, const QString& fallback)
{
    const QString suffix = OutputFileNames::suffixOf(source);
    if (!suffix.isEmpty())
        return suffix;
    const QByteArray detected = QImageReader::imageFormat(source);
    return detected.isEmpty() ? fallback : QString::fromLatin1(detected);
}

} // namespace

TextureExportPlan::TextureExportPlan(const ExportSettings& settings, const QList<GraphicsModelFileFbx*>& models,
                                     const IAbortCheck* abortCheck)
    : m_settings(settings)
    , m_outputDirectory(settings.outputDirectory)
    , m_texturesDirectory(settings.outputDirectory + QStringLiteral("/textures"))
    , m_abortCheck(abortCheck)
{
    if (m_outputDirectory.isEmpty())
        throw Error(QStringLiteral("No output folder is set."));
    for (GraphicsModelFileFbx* model : models)
        m_writers.append(OutputModelWriter(model));
    checkModels();
    checkSourcesOutsideTexturesFolder();
}

TextureExportPlan::~TextureExportPlan()
{
    discardStaging();
}

QString TextureExportPlan::outputFileName(int index, const QString& textureType, bool copied,
                                          const QString& extension) const
{
    const QString suffix = extension.isEmpty() ? m_settings.imageFormat : extension;
    const QString path =
        QDir(m_texturesDirectory).filePath(OutputFileNames::textureFileName(index, textureType, copied, suffix));
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QFileInfo(m_texturesDirectory).absoluteFilePath()))
        throw Error(QStringLiteral("Output texture name outside the textures folder"), path);
    return path;
}

QList<QStringList> TextureExportPlan::exportPacked(const QList<PackedSheet>& sheets)
{
    QList<QStringList> files;
    QStringList names;
    for (int i = 0; i < sheets.size(); ++i) {
        files.append(QStringList());
        for (const OutputTextureSlot& slot : sheets[i].textures())
            files[i].append(outputFileName(i, slot.textureType(), false, QString()));
        for (const QString& path : std::as_const(files[i]))
            names.append(QFileInfo(path).fileName());
    }
    checkNewNames(names);
    if (!sheets.isEmpty())
        prepareStaging();

    {
        ConcurrentImageSaver saver(QThread::idealThreadCount(), ConcurrentImageSaver::defaultByteBudget(),
                                   [this](PackedTextureImage& image, const QString& path, const ExportSettings& settings) {
                                       return image.save(stagedPath(path), settings);
                                   });
        for (int i = 0; i < sheets.size() && !saver.hasErrors(); ++i) {
            const QList<OutputTextureSlot> textureSlots = sheets[i].textures();
            for (int s = 0; s < textureSlots.size(); ++s) {
                throwIfAborted();
                PackedTextureImage image(textureSlots[s]);
                image.paint(sheets[i]);
                saver.save(image, files[i][s], &m_settings);
            }
        }
        saver.waitForDone();
        if (saver.hasErrors())
            throw Error(saver.errorText());
    }

    qint64 pixels = 0;
    qint64 bytes = 0;
    for (int i = 0; i < sheets.size(); ++i) {
        const QList<OutputTextureSlot> textureSlots = sheets[i].textures();
        for (int s = 0; s < textureSlots.size(); ++s) {
            pixels += qint64(textureSlots[s].originalSize().width()) * textureSlots[s].originalSize().height();
            bytes += QFileInfo(stagedPath(files[i][s])).size();
        }
    }
    m_outputPixelCount += pixels;
    m_outputByteCount += bytes;
    m_packedTextureCount += int(names.size());
    m_newFiles += names;

    for (OutputModelWriter& writer : m_writers) {
        for (int i = 0; i < sheets.size(); ++i) {
            writer.applySheetTextures(sheets[i], files[i]);
            writer.applySheetUvs(sheets[i]);
        }
    }
    return files;
}

QList<QStringList> TextureExportPlan::exportCopied(const PackerInput& input)
{
    const QList<QSharedPointer<TextureSetGroup>> groups = unpackableGroups(input);
    QList<QStringList> files;
    QStringList names;
    for (int i = 0; i < groups.size(); ++i) {
        files.append(QStringList());
        for (const TextureSetEntry& entry : groups[i]->textureSet()) {
            const QString suffix = copySuffix(entry.filePath(), m_settings.imageFormat);
            files[i].append(outputFileName(i, entry.textureType(), true, suffix));
            names.append(QFileInfo(files[i].last()).fileName());
        }
    }
    checkNewNames(names);
    if (!groups.isEmpty())
        prepareStaging();

    for (int i = 0; i < groups.size(); ++i) {
        const TextureSet entries = groups[i]->textureSet();
        for (int e = 0; e < entries.size(); ++e) {
            throwIfAborted();
            const QString staged = stagedPath(files[i][e]);
            FileTools::copyFile(entries[e].filePath(), staged);
            m_outputPixelCount += qint64(entries[e].imageSize().width()) * entries[e].imageSize().height();
            m_outputByteCount += QFileInfo(staged).size();
            ++m_copiedTextureCount;
            m_newFiles.append(QFileInfo(files[i][e]).fileName());
        }
    }

    for (OutputModelWriter& writer : m_writers) {
        for (int i = 0; i < groups.size(); ++i)
            writer.applyCopiedTextures(groups[i], files[i]);
    }
    return files;
}

void TextureExportPlan::saveModels()
{
    // The new textures take their final names first: a model embeds its media from there.
    // Until every model is saved, the previous run's files wait in a backup folder and come
    // back when anything fails or the run is aborted.
    QDir().mkpath(m_texturesDirectory);
    swapInNewTextures();
    try {
        for (OutputModelWriter& writer : m_writers) {
            throwIfAborted();
            const QString finalPath = modelOutputPath(writer.model());
            const QString staged = stagedModelPath(finalPath);
            m_stagedModels.append(staged);
            try {
                writer.save(staged, m_settings.embedMedia);
            } catch (const Error&) {
                throw Error(QStringLiteral("Failed to save model file"), finalPath);
            }
        }
        RunManifest(m_texturesDirectory).write(m_newFiles);
    } catch (...) {
        swapBackPreviousTextures();
        throw;
    }

    for (OutputModelWriter& writer : m_writers) {
        const QString finalPath = modelOutputPath(writer.model());
        moveIntoPlace(stagedModelPath(finalPath), finalPath);
    }
    m_stagedModels.clear();
    m_previousFiles.clear();
    m_placedFiles.clear();
    FileTools::removeDirectoryRecursively(QDir(m_texturesDirectory).filePath(backupFolderName));
    discardStaging();

    if (m_settings.embedMedia)
        removeMediaEmbeddedInModels();
}

void TextureExportPlan::swapInNewTextures()
{
    const QDir textures(m_texturesDirectory);
    const QString backup = textures.filePath(backupFolderName);
    FileTools::removeDirectoryRecursively(backup);
    if (!QDir().mkpath(backup))
        throw Error(QStringLiteral("Failed to create the folder"), backup);
    try {
        for (const QString& name : RunManifest(m_texturesDirectory).read()) {
            const QFileInfo info(textures.filePath(name));
            if (info.isSymLink() || !info.isFile())
                continue;
            moveIntoPlace(info.filePath(), backup + QLatin1Char('/') + name);
            m_previousFiles.append(name);
        }
        for (const QString& name : std::as_const(m_newFiles)) {
            moveIntoPlace(textures.filePath(stagingFolderName + QLatin1Char('/') + name), textures.filePath(name));
            m_placedFiles.append(name);
        }
    } catch (...) {
        swapBackPreviousTextures();
        throw;
    }
}

void TextureExportPlan::swapBackPreviousTextures()
{
    const QDir textures(m_texturesDirectory);
    for (const QString& name : std::as_const(m_placedFiles))
        QFile::rename(textures.filePath(name), textures.filePath(stagingFolderName + QLatin1Char('/') + name));
    m_placedFiles.clear();
    for (const QString& name : std::as_const(m_previousFiles))
        QFile::rename(textures.filePath(backupFolderName + QLatin1Char('/') + name), textures.filePath(name));
    m_previousFiles.clear();
    FileTools::removeDirectoryRecursively(textures.filePath(backupFolderName));
}

void TextureExportPlan::removeMediaEmbeddedInModels()
{
    const QSet<QString> newFiles(m_newFiles.cbegin(), m_newFiles.cend());
    for (OutputModelWriter& writer : m_writers) {
        const QString path = modelOutputPath(writer.model());
        FbxModelFile saved;
        if (!saved.load(path)) {
            m_warnings.append(QStringLiteral("Texture files kept: %1 could not be read back.").arg(path));
            return;
        }
        FbxGraph* graph = saved.graph();
        for (FbxGraphObject* texture : graph->objectsOf({FbxGraphObject::FileTexture})) {
            const QString name = QFileInfo(FbxTextureFile(graph, texture).storedFileName()).fileName();
            if (!newFiles.contains(name))
                continue;
            const FbxGraphObject* video = graph->video(texture);
            if (!video || graph->extractedMedia(video).isEmpty()) {
                m_warnings.append(
                    QStringLiteral("Texture files kept: %1 does not carry %2 inside it.").arg(path, name));
                return;
            }
        }
    }
    RunManifest(m_texturesDirectory).removeListedFiles();
    QDir().rmdir(m_texturesDirectory);
}

double TextureExportPlan::packRatio(const QList<PackedSheet>& sheets)
{
    qint64 outputPixels = 0;
    qint64 inputPixels = 0;
    QSet<QString> seen;
    for (const PackedSheet& sheet : sheets) {
        for (const OutputTextureSlot& slot : sheet.textures())
            outputPixels += qint64(slot.originalSize().width()) * slot.originalSize().height();
        for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
            for (const TextureSetEntry& entry : group->textureSet()) {
                if (seen.contains(entry.filePath()))
                    continue;
                seen.insert(entry.filePath());
                inputPixels += qint64(entry.imageSize().width()) * entry.imageSize().height();
            }
        }
    }
    return inputPixels <= 0 ? 0.0 : double(outputPixels) / double(inputPixels);
}

double TextureExportPlan::packableRatio(const PackerInput& input)
{
    QSet<QString> seen;
    int packable = 0;
    for (const QList<QSharedPointer<MaterialTextureSet>>& entry : input) {
        for (const QSharedPointer<MaterialTextureSet>& set : entry) {
            for (const TextureSet& textures : set->textureSets()) {
                for (const TextureSetEntry& textureEntry : textures) {
                    if (seen.contains(textureEntry.filePath()))
                        continue;
                    seen.insert(textureEntry.filePath());
                    packable += set->isPackable() ? 1 : 0;
                }
            }
        }
    }
    return seen.isEmpty() ? 0.0 : double(packable) / double(seen.size());
}

void TextureExportPlan::checkModels() const
{
    QHash<QString, QStringList> sourcesByOutput;
    QStringList outputOrder;
    for (const OutputModelWriter& writer : m_writers) {
        const QString source = writer.model()->path();
        const QString output = modelOutputPath(writer.model());
        if (resolvedPath(output) == resolvedPath(source))
            throw Error(QStringLiteral("The output model would replace its source model; choose another output folder."),
                        source);
        if (liesInside(source, m_texturesDirectory))
            throw Error(QStringLiteral("The model lies in the output's textures folder, whose files a run replaces."),
                        source);
        const QString key = resolvedPath(output);
        if (!sourcesByOutput.contains(key))
            outputOrder.append(key);
        sourcesByOutput[key].append(source);
    }
    for (const QString& output : std::as_const(outputOrder)) {
        const QStringList sources = sourcesByOutput.value(output);
        if (sources.size() > 1)
            throw Error(QStringLiteral("These models would be written to the same output file %1:").arg(output)
                        + listSeparator + sources.join(listSeparator));
    }
}

void TextureExportPlan::checkSourcesOutsideTexturesFolder() const
{
    for (const OutputModelWriter& writer : m_writers) {
        const Scene* scene = writer.model()->scene();
        if (!scene)
            continue;
        for (const Texture* texture : scene->textures()) {
            const QString path = texture->fileName(false);
            if (!path.isEmpty() && liesInside(path, m_texturesDirectory))
                throw Error(QStringLiteral("The texture lies in the output's textures folder, whose files a run "
                                           "replaces; move it or choose another output folder."),
                            path);
        }
    }
}

// A new name must be unique and may only replace a file that the previous run wrote.
void TextureExportPlan::checkNewNames(const QStringList& fileNames) const
{
    const QStringList previous = RunManifest(m_texturesDirectory).read();
    QSet<QString> taken(m_newFiles.cbegin(), m_newFiles.cend());
    for (const QString& name : fileNames) {
        // Type names that differ only in characters the sanitising replaces.
        if (taken.contains(name))
            throw Error(QStringLiteral("Two output textures would get the same file name"),
                        QDir(m_texturesDirectory).filePath(name));
        taken.insert(name);
        const QFileInfo info(QDir(m_texturesDirectory).filePath(name));
        if ((info.exists() || info.isSymLink()) && !previous.contains(name))
            throw Error(QStringLiteral("The file is in the way of an output texture and was not written by an "
                                       "earlier run; move it or choose another output folder."),
                        info.filePath());
    }
}

void TextureExportPlan::prepareStaging()
{
    if (m_staging)
        return;
    const QString staging = QDir(m_texturesDirectory).filePath(stagingFolderName);
    // Left by a run that ended without clean-up: ours by its name.
    FileTools::removeDirectoryRecursively(staging);
    if (!QDir().mkpath(staging))
        throw Error(QStringLiteral("Failed to create the folder"), staging);
    m_staging = true;
}

QString TextureExportPlan::stagedPath(const QString& finalPath) const
{
    return QDir(m_texturesDirectory).filePath(stagingFolderName + QLatin1Char('/') + QFileInfo(finalPath).fileName());
}

QString TextureExportPlan::stagedModelPath(const QString& finalPath) const
{
    const QFileInfo info(finalPath);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".orvanta-new"));
}

QString TextureExportPlan::modelOutputPath(const GraphicsModelFileFbx* model) const
{
    return QDir(m_outputDirectory).filePath(QFileInfo(model->path()).fileName());
}

void TextureExportPlan::throwIfAborted() const
{
    if (m_abortCheck && m_abortCheck->isAborted())
        throw AbortException();
}

void TextureExportPlan::discardStaging()
{
    for (const QString& path : std::as_const(m_stagedModels))
        QFile::remove(path);
    m_stagedModels.clear();
    if (m_staging) {
        FileTools::removeDirectoryRecursively(QDir(m_texturesDirectory).filePath(stagingFolderName));
        m_staging = false;
    }
}
