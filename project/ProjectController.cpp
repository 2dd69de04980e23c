/*
 * Carries out the document operations of a window: it swaps the current project, saves it, and
 * adds or removes models, keeping the selection pointed at the current project. Opening works on a
 * local project and makes it current only after the duplicate check and the loading are through.
 * Adding flattens the dropped paths into a file list, sorts the files by suffix, loads the FBX
 * ones and gathers failures for one closing Error. The undo stack's clean state serves as the
 * record of whether the project is modified, so the order of clearing, marking and resetting it
 * matters.
 */
#include "ProjectController.h"

#include "CustomTextureList.h"
#include "DataModelReader.h"
#include "DataModelWriter.h"
#include "GUndoMacro.h"
#include "GUndoStack.h"
#include "GraphicsModelFile.h"
#include "ItemSelectionModel.h"
#include "ProjectFileFormat.h"
#include "PropertyFilename.h"
#include "PropertyListT.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureFileList.h"

#include <Error.h>
#include <ImageCache.h>
#include <Metrics.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

#include <sys/stat.h>

namespace {

const QString fbxSuffix = QStringLiteral("fbx");

// Takes the part after the last dot, so "Car.FBX" gives "fbx" and "car.fbx.bak" gives "bak". A
// name without a dot gives an empty text. Suffixes compared with the result must be lower case.
QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// The cast is unchecked: it relies on every project's undo stack being a GUndoStack.
GUndoStack* undoStackOf(const Project* project)
{
    return static_cast<GUndoStack*>(project->undoStack());
}

// The path as the messages show it: links resolved where the file exists.
QString shownPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// An existing file is known by device and inode, which every name of it shares: other spellings,
// links, hard links, and names a file system that ignores case takes as one. A missing file
// is known by its cleaned absolute path, which starts with '/' and so never takes the form of
// the other key.
QString fileIdentity(const QString& path)
{
    struct stat status;
    // stat follows symbolic links, so a link and its target give the same pair. The encoded name
    // is a temporary that lasts until the end of the full expression, long enough for the call.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Entries that name one file would each load it again, and a run refuses them anyway: they are
// found before any model loads. A file listed under several names is shown with all of them.
void checkDistinctModelFiles(const Project& project, const QString& path)
{
    // A hash has no useful order, so the separate list remembers the files in the order they are
    // first met and the message follows the project's list.
    QHash<QString, QStringList> namesByFile;
    QStringList files;
    // Unloaded entries must be included: the check runs before loading, when the entries have no
    // scene yet.
    for (const GraphicsModelFile* entry : project.modelFiles(true)) {
        const QString file = fileIdentity(entry->fileName(false));
        QStringList& names = namesByFile[file];
        if (names.isEmpty())
            files.append(file);
        names.append(shownPath(entry->fileName(false)));
    }
    QStringList repeated;
    for (const QString& file : std::as_const(files)) {
        QStringList names = namesByFile.value(file);
        // Counted before duplicates are dropped, so the message gives the number of entries, not
        // of names. Two entries "a.fbx" and one for its hard link "b.fbx" read as a.fbx, listed 3
        // times, also as b.fbx. Symbolic links were already resolved by shownPath() and fall
        // together into one name.
        const qsizetype count = names.size();
        if (count < 2)
            continue;
        names.removeDuplicates();
        repeated.append(names.size() == 1
                            ? ProjectController::tr("%1 (listed %2 times)").arg(names.first()).arg(count)
                            : ProjectController::tr("%1 (listed %2 times, also as %3)")
                                  .arg(names.first())
                                  .arg(count)
                                  .arg(names.mid(1).join(QStringLiteral(", "))));
    }
    if (!repeated.isEmpty())
        throw Error(ProjectController::tr("'%1' lists the same model file more than once:").arg(path) +
                    QStringLiteral("\n    ") + repeated.join(QStringLiteral("\n    ")));
}

} // namespace

ProjectController::ProjectController()
    : m_selection(QSharedPointer<ItemSelectionModel>::create())
{
}

ProjectController::~ProjectController() = default;

ProjectPtr ProjectController::newProject()
{
    m_project = ProjectPtr::create();
    // The selection gets a plain pointer that does not keep the project alive, so it has to be set
    // again whenever m_project is replaced.
    m_selection->setProject(m_project.data());
    return m_project;
}

// The result of load() is not tested, because a model that fails to load is kept as an entry
// without a scene; only an exception stops the opening.
ProjectPtr ProjectController::openProject(const QString& path)
{
    DataModelReader reader;
    const ProjectPtr project = reader.load(path);
    checkDistinctModelFiles(*project, path);
    // Loaded before it becomes current, so an Error on the way leaves the controller as it was.
    for (GraphicsModelFile* entry : project->modelFiles(true))
        entry->load(entry->fileName(false));
    m_project = project;
    m_selection->setProject(m_project.data());
    // Clearing also puts the stack back into its clean state. The reset for repaired values must
    // therefore follow it, or the project would count as unmodified.
    m_project->undoStack()->clear();
    m_repairs = reader.repairs();
    // Repaired values differ from the file: saving keeps them, closing asks first.
    if (!m_repairs.isEmpty())
        m_project->undoStack()->resetClean();
    return m_project;
}

// Unused items are dropped first so that they do not reach the file. The rollback below covers the
// file name alone; the dropped items do not come back if writing fails.
void ProjectController::saveProject(const QString& path)
{
    m_project->textureFileList()->removeUnused(m_project.data(), QString());
    m_project->customTextureList()->removeUnused(m_project.data());
    PropertyFilename* filename = m_project->filenameProperty();
    const GFileName previous = filename->value();
    // The file records its own name, so the new name must be in place while it is written.
    filename->setValueNoUndo(GFileName(QFileInfo(path).absoluteFilePath()));
    try {
        // The writer is handed only the project, no path, which is why the name set above has to
        // be the target already. It is made absolute so that it does not depend on the working
        // directory.
        DataModelWriter writer;
        writer.save(m_project.data());
    } catch (...) {
        filename->setValueNoUndo(previous);
        // Rethrows the original exception with its own type after the old name is back. The stack
        // is marked clean only when this branch was not taken.
        throw;
    }
    m_project->undoStack()->setClean();
}

bool ProjectController::isModified() const
{
    return !undoStackOf(m_project.data())->isEffectivelyClean();
}

QList<GraphicsModelFile*> ProjectController::addModelFiles(const QStringList& paths)
{
    const QStringList files = collectFiles(paths);
    // Counted for the whole list before the first load, so files that later fail or find the
    // project full are included.
    trackModelFilesDropped(files, QStringList{fbxSuffix} + otherModelSuffixes());
    QStringList failed;
    QList<GraphicsModelFile*> added;
    bool otherFormatSeen = false;
    for (const QString& file : files) {
        const QString suffix = lowerSuffix(file);
        // The count is read anew for each file because every success raises it. With 9999 models
        // and two FBX files dropped, the first becomes number 10000 and the second is reported.
        // Testing before loading spares the work for a file that could not be kept.
        if (suffix == fbxSuffix && m_project->modelFileList()->count() >= ProjectFileFormat::maxModelFiles) {
            // Both texts are filled in by one call, so a percent sign and digit in the file name
            // are not taken for a placeholder.
            failed.append(QStringLiteral("%1: %2").arg(
                file, tr("a project holds at most %1 model files").arg(ProjectFileFormat::maxModelFiles)));
        } else if (suffix == fbxSuffix) {
            auto entry = QSharedPointer<GraphicsModelFile>::create(m_project.data());
            // The entry joins the list only after it has loaded, so unlike in openProject() a
            // failed one never becomes part of the project. Its error text has to be read before
            // the local pointer goes.
            if (entry->load(file)) {
                m_project->modelFileList()->appendShared(entry, tr("add model file"));
                added.append(entry.data());
                trackModelFileAdded(entry.data());
            } else {
                failed.append(QStringLiteral("%1: %2").arg(file, entry->loadError()));
                trackModelFileAdded(nullptr);
            }
        } else if (otherModelSuffixes().contains(suffix)) {
            failed.append(file);
            otherFormatSeen = true;
        }
    }
    if (failed.isEmpty())
        return added;
    QString message = QStringLiteral("Failed to add following files:\n\n") + failed.join(QLatin1Char('\n'));
    if (otherFormatSeen)
        message += QStringLiteral("\n\n(Only FBX model files supported)");
    // When this is thrown the caller does not receive the added entries, though they remain in the
    // model list.
    throw Error(message);
}

void ProjectController::removeSelectedModelFiles()
{
    const QList<GraphicsModelFile*> entries = m_selection->selectedModelFiles();
    if (entries.isEmpty())
        return;
    // The entries were fetched beforehand, since clearing would lose them. Clearing before the
    // removal keeps the selection from holding entries that are no longer in the list.
    m_selection->clearSelection();
    const QString text = QStringLiteral("remove model");
    GUndoMacro macro(m_project->undoStack(), text, true);
    for (GraphicsModelFile* entry : entries)
        m_project->modelFileList()->remove(entry, text);
    // Has to come after the removals, because what is unused depends on the models that remain,
    // and inside the macro's scope so that one undo restores both.
    m_project->textureFileList()->removeUnused(m_project.data(), text);
}

// The work list grows while it is walked, which gives the level-by-level order: for "a.fbx" and a
// folder "d" holding "b.fbx" and "e", the files are a.fbx, d/b.fbx, then those in d/e. Only
// folders are guarded against repetition; a file passed twice is returned twice.
QStringList ProjectController::collectFiles(const QStringList& paths)
{
    QStringList work = paths;
    QStringList files;
    QSet<QString> expanded;
    for (qsizetype i = 0; i < work.size(); ++i) {
        // A copy, not a reference, because appending to the list below may move its elements.
        const QString path = work.at(i);
        const QFileInfo info(path);
        // A path that does not exist is no folder either, so it is passed on as a file and an FBX
        // one ends in a reported load failure.
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        const QString canonical = info.canonicalFilePath();
        if (expanded.contains(canonical))
            continue;
        expanded.insert(canonical);
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& name : names)
            work.append(path + QDir::separator() + name);
    }
    return files;
}

// Matched exactly against lowerSuffix(), so new entries must be lower case and without a dot.
const QStringList& ProjectController::otherModelSuffixes()
{
    static const QStringList suffixes{
        "gltf",  "obj",    "blend", "dae",  "3dmf",  "3dm",    "3mf",    "3ds",    "abc",  "ac",    "amf",
        "an8",   "aoi",    "asm",   "b3d",  "block", "bmd3",   "bdl4",   "brres",  "bfres", "c4d",  "cal3d",
        "ccp4",  "cfl",    "cob",   "core3d", "ctm", "dff",    "dpm",    "dts",    "egg",  "fact",  "g",
        "glb",   "glm",    "io",    "iob",  "jas",   "jmesh",  "ldr",    "lwo",    "lws",  "lxf",   "lxo",
        "m3d",   "ma",     "max",   "mb",   "mpd",   "md2",    "md3",    "md5",    "mdx",  "mesh",  "mm3d",
        "mpo",   "mrc",    "nif",   "off",  "ogex",  "ply",    "prc",    "prt",    "pov",  "r3d",   "rwx",
        "sia",   "sib",    "skp",   "sldasm", "sldprt", "smd", "u3d",    "usd",    "usda", "usdc",  "usdz",
        "vim",   "vrml97", "vue",   "vwx",  "wings", "w3d",    "x",      "x3d",    "z3d",  "zbmx"};
    return suffixes;
}

void ProjectController::trackModelFilesDropped(const QStringList& files, const QStringList& knownSuffixes)
{
    for (const QString& file : files) {
        const QString suffix = lowerSuffix(file);
        // Files of other suffixes send nothing, and the event carries the suffix alone, not the
        // path.
        if (knownSuffixes.contains(suffix))
            Metrics::trackEvent(QStringLiteral("model file dropped"), {{QStringLiteral("type"), suffix}});
    }
}

void ProjectController::trackModelFileAdded(const GraphicsModelFile* entry)
{
    // These starting values are what is sent for a null entry.
    QString error = QStringLiteral("load error");
    int foundTextureRatio = 0;
    if (entry) {
        const QStringList errors = entry->errors();
        error = errors.isEmpty() ? QStringLiteral("none") : errors.join(QStringLiteral("; "));
        // Names are collected once each, so a file shared by several textures weighs once. If
        // preload() answers 1 for 4 names, 2.5 rounds to 3 and 30 is sent; 2 of 3 gives 70. A
        // model without textures counts as 100, which also avoids dividing by zero.
        QStringList textures;
        if (const Scene* scene = entry->scene())
            for (const Texture* texture : scene->textures())
                if (!textures.contains(texture->fileName(false)))
                    textures.append(texture->fileName(false));
        // A percentage in steps of ten, halves rounded up.
        foundTextureRatio = textures.isEmpty()
                                ? 100
                                : int(std::lround(10.0 * ImageCache::preload(textures) / textures.size())) * 10;
    }
    Metrics::trackEvent(QStringLiteral("model file added"),
                        {{QStringLiteral("error"), error}, {QStringLiteral("found texture ratio"), foundTextureRatio}});
}
