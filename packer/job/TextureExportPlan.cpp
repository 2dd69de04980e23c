/*
 * Stages a run's textures and models in a work folder and swaps them into the output folder as one
 * set at the end. The constructor checks paths, then locks an existing folder, repairs it and
 * reads which files the earlier run owns; later name checks rely on that list. The export methods
 * work out and check their file names, write the staged textures, collect the names in m_newFiles
 * and re-point the model writers. saveModels turns those names into the final swap, so it must
 * come last. An exception on the way leaves the clean-up to m_swap, m_lock and m_createdFolders.
 */
#include "TextureExportPlan.h"

#include "ConcurrentImageSaver.h"
#include "OutputFileNames.h"
#include "OutputFolderFiles.h"
#include "PackedTextureImage.h"
#include "RunManifest.h"
#include "RunRecords.h"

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
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <unistd.h>

namespace {

// Put before the first item as well as between items, so that each source path gets a line of its
// own under the message.
const QString listSeparator = QStringLiteral("\n  - ");

// Where the path really lies, for paths that exist; the cleaned absolute path otherwise.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The added slash keeps a sibling with the same beginning out: /out/textures-old/a.png does not
// lie inside /out/textures. Both sides are resolved first, so an existing file reached through a
// link is judged by where it really is.
bool liesInside(const QString& path, const QString& folder)
{
    return resolvedPath(path).startsWith(resolvedPath(folder) + QLatin1Char('/'));
}

// The system's reason why the user may not create files in the folder; empty when they may.
QString writeDenialOf(const QString& folder)
{
    // Creating an entry in a folder takes both rights: write to change the folder, execute to
    // reach what is in it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    // errno still belongs to the access() call above; a system call added in between could replace
    // the reason the user gets to read.
    return qt_error_string(errno);
}

QString texturesFolderOf(const QString& outputDirectory)
{
    return outputDirectory + QLatin1Char('/') + RunManifest::texturesFolderName;
}

// Looks without creating anything, so both the constructor and checkOutputFolderWritable can start
// with it. A missing output folder is no error as long as it could be created.
void checkOutputFolder(const QString& outputDirectory)
{
    if (outputDirectory.isEmpty())
        throw Error(QStringLiteral("No output folder is set."));
    const QFileInfo folder(outputDirectory);
    if (folder.exists()) {
        if (!folder.isDir())
            throw Error(QStringLiteral("The output folder is a file, not a folder."), outputDirectory);
        const QString denial = writeDenialOf(outputDirectory);
        if (!denial.isEmpty())
            throw Error(QStringLiteral("The output folder cannot be written: %1").arg(denial), outputDirectory);
    } else {
        // Climbs to the nearest ancestor that exists: with only /a present, /a/b/c leads to /a/b
        // and then /a. The root is its own absolutePath(), which ends the loop.
        QString ancestor = QDir::cleanPath(folder.absoluteFilePath());
        while (!QFileInfo::exists(ancestor) && QFileInfo(ancestor).absolutePath() != ancestor)
            ancestor = QFileInfo(ancestor).absolutePath();
        if (!QFileInfo(ancestor).isDir())
            throw Error(QStringLiteral("The output folder cannot be created: %1 is a file, not a folder.").arg(ancestor),
                        outputDirectory);
        // Write access matters in this ancestor alone, because the run itself will create the
        // folders below it.
        const QString denial = writeDenialOf(ancestor);
        if (!denial.isEmpty())
            throw Error(QStringLiteral("The output folder cannot be created: %1").arg(denial), outputDirectory);
    }
    const QString texturesDirectory = texturesFolderOf(outputDirectory);
    // Asked before the check for other kinds of entry, so that a link gets a message that says how
    // to get rid of it.
    if (OutputFolderFiles::isLink(texturesDirectory))
        throw Error(QStringLiteral("The textures folder is a link; a run writes only into a folder of its own. Remove "
                                   "the link or choose another output folder."),
                    texturesDirectory);
    if (OutputFolderFiles::exists(texturesDirectory) && !OutputFolderFiles::isFolder(texturesDirectory))
        throw RunRecords::notWrittenByRun(texturesDirectory);
}

// Removes the folders a run created, innermost first, where the run left them empty.
void removeCreatedFolders(const QStringList& outermostFirst)
{
    // rmdir() refuses a folder that still holds something, so content is never lost and the result
    // needs no check. Going backwards empties a parent of its created child before the parent's
    // own turn.
    for (auto folder = outermostFirst.crbegin(); folder != outermostFirst.crend(); ++folder)
        QDir().rmdir(*folder);
}

// Creates the folder and its missing parents; answers those it created, outermost first.
QStringList createMissingFolders(const QString& folder)
{
    // Walks upwards and prepends, so for /a/b/c with only /a present the list is /a/b, /a/b/c: an
    // order in which each parent exists before its child is created.
    QStringList missing;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(path);
         path = QFileInfo(path).absolutePath())
        missing.prepend(path);
    QStringList created;
    // A caller gets the list only on success. If a later folder fails, the earlier ones must
    // therefore be removed here, as nobody else would know of them.
    try {
        for (const QString& path : std::as_const(missing)) {
            OutputFolderFiles::ensureFolder(path);
            created.append(path);
        }
    } catch (...) {
        removeCreatedFolders(created);
        throw;
    }
    return created;
}

// Relative to the output folder and with a forward slash: the form in which m_previousFileSet, the
// swap and the manifest name files. A path in another form would not be found among the earlier
// run's files.
QString texturePath(const QString& fileName)
{
    return RunManifest::texturesFolderName + QLatin1Char('/') + fileName;
}

// The groups of the sets that are copied instead of packed, in input order.
QList<QSharedPointer<TextureSetGroup>> unpackableGroups(const PackerInput& input)
{
    // The position in this list becomes the index in the copies' file names and in the lists
    // exportCopied returns, so the order must stay that of the input.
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
    // The file's content is looked at only when its name has no suffix. imageFormat() answers with
    // an empty array for content it does not recognise, and then the fallback, the run's image
    // format, is taken.
    const QByteArray detected = QImageReader::imageFormat(source);
    return detected.isEmpty() ? fallback : QString::fromLatin1(detected);
}

} // namespace

TextureExportPlan::TextureExportPlan(const ExportSettings& settings, const QList<GraphicsModelFileFbx*>& models,
                                     const IAbortCheck* abortCheck)
    : m_settings(settings)
    , m_outputDirectory(settings.outputDirectory)
    , m_texturesDirectory(texturesFolderOf(settings.outputDirectory))
    , m_abortCheck(abortCheck)
    , m_records(AccountKey::ofThisAccount())
{
    // The checks up to the lock only look at paths, so a run they refuse has neither taken the
    // lock nor moved a file of an earlier run.
    checkOutputFolder(m_outputDirectory);
    for (GraphicsModelFileFbx* model : models)
        m_writers.append(OutputModelWriter(model));
    checkModels();
    checkSourcesOutsideTexturesFolder();
    // A folder that does not exist yet holds no earlier run to recover or to respect. It is
    // created and locked later, in prepareStaging, and the list of earlier files stays empty.
    if (QFileInfo(m_outputDirectory).isDir()) {
        // The order matters: the lock comes before recover(), which changes files another run
        // could be writing, and recover() comes before the manifest is read, so that the list
        // describes the restored files and not a half-finished swap.
        m_lock = std::make_unique<OutputFolderLock>(m_outputDirectory);
        OutputSwap::recover(m_outputDirectory, m_records);
        m_previousFiles = RunManifest(m_outputDirectory, m_records).ownFiles();
        for (const RunManifest::Entry& entry : std::as_const(m_previousFiles))
            m_previousFileSet.insert(entry.file);
    }
    // Needs m_previousFileSet, so it runs after the manifest was read. The texture names are not
    // known yet; checkNewNames puts them through the same check later.
    for (const OutputModelWriter& writer : std::as_const(m_writers))
        checkFreeOrEarlierOutput(QFileInfo(modelOutputPath(writer.model())).fileName());
}

TextureExportPlan::~TextureExportPlan()
{
    // The swap goes while the lock is still held, since the lock protects its work folder. The
    // created folders go last: a work folder still inside would keep rmdir() from removing them.
    // Left to the members' own destruction, both would outlive this clean-up.
    m_swap.reset();
    m_lock.reset();
    removeCreatedFolders(m_createdFolders);
}

QString TextureExportPlan::outputFileName(int index, const QString& textureType, bool copied,
                                          const QString& extension) const
{
    // Packed textures pass an empty extension and take the run's image format; copies pass the
    // suffix copySuffix found for their source.
    const QString suffix = extension.isEmpty() ? m_settings.imageFormat : extension;
    const QString path =
        QDir(m_texturesDirectory).filePath(OutputFileNames::textureFileName(index, textureType, copied, suffix));
    // Guards against a name that carries path parts. A name such as ../x.png would give a parent
    // folder of <output> instead of <output>/textures, and the comparison of the cleaned paths
    // refuses it.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QFileInfo(m_texturesDirectory).absoluteFilePath()))
        throw Error(QStringLiteral("Output texture name outside the textures folder"), path);
    return path;
}

QList<QStringList> TextureExportPlan::exportPacked(const QList<PackedSheet>& sheets)
{
    QList<QStringList> files;
    QStringList names;
    // Works out the names of all sheets before the first is written. The result keeps one list per
    // sheet, and files[i][s] belongs to slot s of sheet i in the loops below.
    for (int i = 0; i < sheets.size(); ++i) {
        files.append(QStringList());
        for (const OutputTextureSlot& slot : sheets[i].textures())
            files[i].append(outputFileName(i, slot.textureType(), false, QString()));
        for (const QString& path : std::as_const(files[i]))
            names.append(QFileInfo(path).fileName());
    }
    // Comes before prepareStaging, so that a name clash or a user's file in the way stops these
    // textures before one of them is painted.
    checkNewNames(names);
    if (!sheets.isEmpty())
        prepareStaging();

    {
        // The saver knows a texture by its final path and the callback turns that into the staged
        // one. stagedPath() uses m_swap, so prepareStaging must have run before the first save.
        ConcurrentImageSaver saver(QThread::idealThreadCount(), ConcurrentImageSaver::defaultByteBudget(),
                                   [this](PackedTextureImage& image, const QString& path, const ExportSettings& settings) {
                                       image.save(stagedPath(path), settings);
                                   });
        // After a failure no further sheet is handed over, but the textures already handed over
        // are still waited for below, so that the error text can name each one that failed.
        for (int i = 0; i < sheets.size() && !saver.hasFailed(); ++i) {
            const QList<OutputTextureSlot> textureSlots = sheets[i].textures();
            for (int s = 0; s < textureSlots.size(); ++s) {
                throwIfAborted();
                saver.save(sheets[i], textureSlots[s], files[i][s], &m_settings);
            }
        }
        saver.waitForDone();
        if (saver.hasErrors())
            throw Error(saver.errorText());
    }

    // Counted into locals after the saver has finished, as file sizes are final only then. When a
    // texture fails, the throw above leaves the totals, m_newFiles and the model writers
    // untouched.
    qint64 pixels = 0;
    qint64 bytes = 0;
    for (int i = 0; i < sheets.size(); ++i) {
        const QList<OutputTextureSlot> textureSlots = sheets[i].textures();
        for (int s = 0; s < textureSlots.size(); ++s) {
            // Widened before multiplying: 65536 x 65536 is 4294967296, which does not fit into a
            // 32-bit int.
            pixels += qint64(textureSlots[s].originalSize().width()) * textureSlots[s].originalSize().height();
            bytes += QFileInfo(stagedPath(files[i][s])).size();
        }
    }
    m_outputPixelCount += pixels;
    m_outputByteCount += bytes;
    m_packedTextureCount += int(names.size());
    m_newFiles += names;

    // Each writer gets each sheet, because the plan keeps no record of which model uses which.
    // This waits until the textures are on disk, so no model is pointed at one that failed.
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
    // Fetched once and used for the names, the copies and the writers alike, so index i means the
    // same group in all three loops.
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
    // Also compares with the names exportPacked left in m_newFiles, so a copy cannot take the name
    // of a packed texture.
    checkNewNames(names);
    if (!groups.isEmpty())
        prepareStaging();

    for (int i = 0; i < groups.size(); ++i) {
        // Read in the same order as in the naming loop above, which is what makes files[i][e] the
        // target of entries[e].
        const TextureSet entries = groups[i]->textureSet();
        for (int e = 0; e < entries.size(); ++e) {
            throwIfAborted();
            const QString staged = stagedPath(files[i][e]);
            FileTools::copyFile(entries[e].filePath(), staged);
            m_outputPixelCount += qint64(entries[e].imageSize().width()) * entries[e].imageSize().height();
            m_outputByteCount += QFileInfo(staged).size();
            // The totals grow copy by copy, unlike in exportPacked: if the third copy fails, the
            // counts hold the two that succeeded.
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
    // Needed for a run without textures, where neither export method has created m_swap. Otherwise
    // it returns at once.
    prepareStaging();
    try {
        swapInNewFiles();
    } catch (...) {
        // Brings the earlier run's files back.
        m_swap.reset();
        throw;
    }
    m_swap.reset();
    // Embedding may have withdrawn the textures and left the folder empty. If files were kept,
    // rmdir() fails and the folder stays as it is.
    if (m_settings.embedMedia)
        QDir().rmdir(m_texturesDirectory);
}

// The new textures take their final names first: a model embeds its media from there.
void TextureExportPlan::swapInNewFiles()
{
    QStringList textures;
    for (const QString& name : std::as_const(m_newFiles))
        textures.append(texturePath(name));
    QStringList models;
    for (const OutputModelWriter& writer : std::as_const(m_writers))
        models.append(QFileInfo(modelOutputPath(writer.model())).fileName());
    m_swap->begin(m_previousFiles);
    // Created this late so that a run that fails while staging adds no textures folder. It is
    // recorded after the output folder, which keeps m_createdFolders outermost first, and the
    // destructor removes it if it ends up empty.
    if (!textures.isEmpty() && !OutputFolderFiles::exists(m_texturesDirectory)) {
        OutputFolderFiles::ensureFolder(m_texturesDirectory);
        m_createdFolders.append(m_texturesDirectory);
    }
    m_swap->place(textures);

    for (int i = 0; i < m_writers.size(); ++i) {
        // Aborting is still possible here: saveModels catches the exception, drops the uncommitted
        // swap and so brings the earlier files back.
        throwIfAborted();
        try {
            m_writers[i].save(m_swap->stagedPath(models[i]), m_settings.embedMedia, m_outputDirectory);
        } catch (const Error& error) {
            // Named by its final path: the staged one means nothing to the user.
            throw Error(error.message(), QDir(m_outputDirectory).filePath(models[i]));
        }
        if (m_stepHook)
            m_stepHook(QStringLiteral("saved ") + models[i]);
    }
    // Models are placed together once the last one is saved. They must be in place before
    // modelsCarryNewTextures, which loads them from their final paths.
    m_swap->place(models);

    QStringList written = textures + models;
    // The loose textures are given up only if the saved models were found to hold them. The
    // manifest then lists the models alone; otherwise it lists textures and models, so that the
    // next run may replace both.
    if (m_settings.embedMedia && !textures.isEmpty() && modelsCarryNewTextures()) {
        m_swap->withdraw(textures);
        written = models;
    }
    QList<RunManifest::Entry> entries;
    // The identity is taken from the file in its final place. A later run compares against it to
    // tell its predecessor's file from one the user has changed since.
    for (const QString& file : std::as_const(written))
        entries.append(RunManifest::Entry{file, m_swap->placedIdentity(file)});
    // Written after the files it lists are placed, as it needs their identities, and followed by
    // commit(). An exception before commit() still takes the whole set back.
    m_records.write(m_swap->stagedPath(RunManifest::fileName), RunManifest::text(entries));
    m_swap->place({RunManifest::fileName});
    m_swap->commit();
}

// Reads the saved files back instead of relying on the save having embedded everything. One gap in
// one model is enough to keep the textures of them all; it gives a warning, not an error, because
// the output is still complete with the loose files.
bool TextureExportPlan::modelsCarryNewTextures()
{
    const QSet<QString> newFiles(m_newFiles.cbegin(), m_newFiles.cend());
    for (OutputModelWriter& writer : m_writers) {
        const QString path = modelOutputPath(writer.model());
        FbxModelFile saved;
        if (!saved.load(path)) {
            m_warnings.append(QStringLiteral("Texture files kept: %1 could not be read back.").arg(path));
            return false;
        }
        FbxGraph* graph = saved.graph();
        for (FbxGraphObject* texture : graph->objectsOf({FbxGraphObject::FileTexture})) {
            const QString name = QFileInfo(FbxTextureFile(graph, texture).storedFileName()).fileName();
            // Matched by bare file name. A texture that this run did not write is passed over,
            // since withdrawing the new files cannot affect it.
            if (!newFiles.contains(name))
                continue;
            const FbxGraphObject* video = graph->video(texture);
            if (!video || graph->extractedMedia(video).isEmpty()) {
                m_warnings.append(
                    QStringLiteral("Texture files kept: %1 does not carry %2 inside it.").arg(path, name));
                return false;
            }
        }
    }
    return true;
}

// Output pixels per input pixel: one 1024 x 1024 output made from two different sources of that
// size gives 1048576 / 2097152 = 0.5. A source shared by several groups counts once, by its path.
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
    // Without input pixels there is nothing to compare, and 0.0 avoids a division by zero.
    return inputPixels <= 0 ? 0.0 : double(outputPixels) / double(inputPixels);
}

// The share of distinct texture files that belong to packable sets: three of four files give 0.75.
// A file used by several sets counts once, for the first set that names it.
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
    // QHash has no dependable order. This list keeps the order of the models, so the clash
    // reported first is the same from run to run.
    QStringList outputOrder;
    for (const OutputModelWriter& writer : m_writers) {
        const QString source = writer.model()->path();
        const QString output = modelOutputPath(writer.model());
        // Resolved on both sides, so a source is also recognised when the output folder reaches it
        // through a link.
        if (resolvedPath(output) == resolvedPath(source))
            throw Error(QStringLiteral("The output model would replace its source model; choose another output folder."),
                        source);
        if (liesInside(source, m_texturesDirectory))
            throw Error(QStringLiteral("The model lies in the output's textures folder, whose files a run replaces."),
                        source);
        // Outputs keep only the source's file name, so /a/car.fbx and /b/car.fbx meet under one
        // key here and are reported together below.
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
        // Without a scene there are no textures to look at; the model's own path was already
        // checked in checkModels.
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

void TextureExportPlan::checkOutputFolderWritable(const QString& outputDirectory)
{
    checkOutputFolder(outputDirectory);
    // Tries for real what checkOutputFolder only asks about, since creating a folder can fail for
    // reasons that access rights do not show, such as a full disk.
    const QStringList created = createMissingFolders(outputDirectory);
    // Set up before the work folder is tried, so the created folders are removed on success and
    // also when that attempt throws.
    const auto removeCreated = qScopeGuard([&created]() { removeCreatedFolders(created); });
    // Made as the run makes its work folder, and removed at once: a run stopped in between leaves
    // an empty folder, which the next run removes.
    QDir().rmdir(OutputFolderFiles::createUniqueFolder(outputDirectory, RunRecords::workFolderPrefix));
}

// An output may take the place only of a regular file that the earlier run wrote.
void TextureExportPlan::checkFreeOrEarlierOutput(const QString& file) const
{
    const QString path = QDir(m_outputDirectory).filePath(file);
    // Being listed is not enough: if a link or a folder now stands where the earlier run wrote a
    // file, it is refused like any other entry that is not the run's.
    if (!OutputFolderFiles::exists(path)
        || (m_previousFileSet.contains(file) && OutputFolderFiles::isRegularFile(path)))
        return;
    // A file the earlier run listed but that has changed since counts as the user's too.
    throw RunRecords::notWrittenByRun(path);
}

void TextureExportPlan::checkNewNames(const QStringList& fileNames) const
{
    // Starts with the names this run has already staged and grows with each new one, so clashes
    // with earlier calls and within this list are both found.
    QSet<QString> taken(m_newFiles.cbegin(), m_newFiles.cend());
    for (const QString& name : fileNames) {
        // Type names that differ only in characters the sanitising replaces.
        if (taken.contains(name))
            throw Error(QStringLiteral("Two output textures would get the same file name"),
                        QDir(m_texturesDirectory).filePath(name));
        taken.insert(name);
        checkFreeOrEarlierOutput(texturePath(name));
    }
}

// The output folder and the run's work folder in it are created only when there is something
// to write.
void TextureExportPlan::prepareStaging()
{
    // Called by both export methods and by saveModels; the first call does the work, and the later
    // ones must keep the swap that already holds staged files.
    if (m_swap)
        return;
    // The folder has to exist before it can be locked, and the lock must be held before the swap
    // makes its work folder. The created folders are recorded first, so the destructor removes
    // them even if locking throws.
    m_createdFolders += createMissingFolders(m_outputDirectory);
    if (!m_lock)
        m_lock = std::make_unique<OutputFolderLock>(m_outputDirectory);
    m_swap = std::make_unique<OutputSwap>(m_outputDirectory, m_records, m_stepHook);
}

QString TextureExportPlan::stagedPath(const QString& finalPath) const
{
    // Valid only after prepareStaging. Just the file name of the final path is used, so callers
    // can pass what outputFileName returned.
    return m_swap->stagedPath(texturePath(QFileInfo(finalPath).fileName()));
}

QString TextureExportPlan::modelOutputPath(const GraphicsModelFileFbx* model) const
{
    return QDir(m_outputDirectory).filePath(QFileInfo(model->path()).fileName());
}

void TextureExportPlan::throwIfAborted() const
{
    // Asked between files, so a copy or a save that has begun is finished before the run stops.
    if (m_abortCheck && m_abortCheck->isAborted())
        throw AbortException();
}
