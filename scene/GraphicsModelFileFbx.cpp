/*
 * Loads an FBX file into a document plus a scene built on it, and writes both back out. A load
 * works on local objects and replaces the members only once everything has succeeded. A save first
 * lets the scene prepare the document and then writes it, so it needs an earlier successful load.
 */
#include "GraphicsModelFileFbx.h"

#include "FbxMediaFolder.h"
#include "FbxModelFile.h"
#include "Logger.h"
#include "SceneFbx.h"

#include <QFileInfo>
#include <exception>

namespace {

const QString facility = QStringLiteral("GraphicsModelFileFbx");

} // namespace

GraphicsModelFileFbx::GraphicsModelFileFbx(GProject* project, IModelFileEntry* owner)
    : SceneNode(project)
    , m_owner(owner)
{
}

GraphicsModelFileFbx::~GraphicsModelFileFbx()
{
    // The explicit order matches the reverse order of the members, so it would hold even if they
    // were rearranged.
    m_scene.reset();
    m_file.reset();
}

QString GraphicsModelFileFbx::logPrefix() const
{
    return QFileInfo(m_path).fileName() + QStringLiteral(": ");
}

Scene* GraphicsModelFileFbx::scene() const
{
    return m_scene.get();
}

std::unique_ptr<FbxModelFile> GraphicsModelFileFbx::importScene(const QString& path, QString* failure)
{
    auto file = std::make_unique<FbxModelFile>();
    if (file->load(path))
        return file;
    // Written on failure only; after a success the caller's string keeps its old text, which is
    // why load clears m_loadError itself.
    if (failure)
        *failure = file->errorText();
    Logger::logError(facility, QStringLiteral("Importing FBX file failed (%1): %2"), file->errorText(), path);
    return nullptr;
}

bool GraphicsModelFileFbx::load(const QString& path)
{
    std::unique_ptr<FbxModelFile> file = importScene(path, &m_loadError);
    if (!file)
        return false;
    const QString previousPath = m_path;
    // The new nodes' log prefixes already name the new file.
    m_path = path;
    std::unique_ptr<SceneFbx> scene;
    try {
        // If this throws, the new document goes with the local pointer, the path is put back, and
        // the old scene and document stay in use.
        scene = std::make_unique<SceneFbx>(this, file->graph());
    } catch (const std::exception& e) {
        m_path = previousPath;
        m_loadError = QString::fromUtf8(e.what());
        Logger::logError(facility, QStringLiteral("Importing FBX file failed (%1): %2"), QString::fromUtf8(e.what()),
                         path);
        return false;
    }
    // The scene has to be replaced first: this destroys the old nodes while their document still
    // exists. The other way round they would briefly point into a freed one.
    m_scene = std::move(scene);
    m_file = std::move(file);
    m_loadError.clear();
    return true;
}

bool GraphicsModelFileFbx::save(const QString& path, bool embedMedia, const QString& folder)
{
    if (!m_scene || !m_file) {
        m_saveError = QStringLiteral("no model loaded");
        Logger::logError(facility, QStringLiteral("Exporting FBX file failed (%1): %2"), m_saveError, path);
        return false;
    }
    // Must come before the document is written, as it sets the texture file names. For
    // "/out/a.fbx" and an empty folder they are relative to "/out".
    m_scene->prepareSave(folder.isEmpty() ? QFileInfo(path).absolutePath() : folder);
    if (m_file->save(path, embedMedia)) {
        m_saveError.clear();
        return true;
    }
    m_saveError = m_file->errorText();
    Logger::logError(facility, QStringLiteral("Exporting FBX file failed (%1): %2"), m_saveError, path);
    return false;
}

void GraphicsModelFileFbx::removeEmbeddedMediaFolders()
{
    FbxMediaFolder::removeAll();
}
