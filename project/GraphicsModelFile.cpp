/*
 * Loads an FBX file into a project entry and ties its scene to the project's texture lists. load()
 * imports into a separate model first and replaces the current one only on success, then runs the
 * linking steps and strips what the scene does not need. The scene is reached through the loaded
 * model, so the queries here have to cope with there being none.
 */
#include "GraphicsModelFile.h"

#include "AddMember.h"
#include "GraphicsModelFileFbx.h"
#include "Logger.h"
#include "CustomTextureList.h"
#include "Material.h"
#include "Mesh.h"
#include "Project.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureFileList.h"
#include "TextureTypeList.h"

#include <Error.h>

#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <algorithm>

GraphicsModelFile::GraphicsModelFile(Project* project)
    : PropertyStructDynamic(project, {})
    , m_project(project)
{
    addMember(this, QStringLiteral("filename"), std::make_unique<PropertyFilename>(project));
}

GraphicsModelFile::~GraphicsModelFile() = default;

QString GraphicsModelFile::fileName(bool nameOnly) const
{
    const QString path = filenameProperty()->value().path();
    return nameOnly ? QFileInfo(path).fileName() : path;
}

PropertyFilename* GraphicsModelFile::filenameProperty() const
{
    return get<PropertyFilename>(QStringLiteral("filename"));
}

Scene* GraphicsModelFile::scene() const
{
    return m_model ? m_model->scene() : nullptr;
}

bool GraphicsModelFile::hasErrors() const
{
    const Scene* loaded = scene();
    // A missing scene counts as an error here although errors() is then empty, so true does not
    // promise a message to show.
    return !loaded || loaded->hasErrors() || loaded->hasChildErrors();
}

QStringList GraphicsModelFile::errors() const
{
    const Scene* loaded = scene();
    if (!loaded)
        return {};
    QStringList messages;
    for (const Material* material : loaded->materials())
        messages += material->errors();
    for (const Texture* texture : loaded->textures())
        messages += texture->errors();
    for (const SceneNode* node : loaded->nodes())
        messages += node->errors();
    // Sorting comes first because std::unique drops only adjacent duplicates: "b, a, b" becomes
    // "a, b, b" and then "a, b".
    std::sort(messages.begin(), messages.end());
    messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
    return messages;
}

bool GraphicsModelFile::saveModel(const QString& path, bool embedMedia) const
{
    return scene() && m_model->save(path, embedMedia);
}

bool GraphicsModelFile::load(const QString& path)
{
    if (!QFile::exists(path)) {
        Logger::logError(QStringLiteral("GraphicsModelFile"), QStringLiteral("File not found: %1"), path);
        return failLoad(path, QStringLiteral("File not found"));
    }
    if (!path.endsWith(QLatin1String(".fbx"), Qt::CaseInsensitive))
        return failLoad(path, QStringLiteral("Only FBX model files are supported"));
    // Held locally until the import succeeds, so a failed load leaves m_model and the stored path
    // as they were.
    auto model = QSharedPointer<GraphicsModelFileFbx>::create(m_project, this);
    if (!model->load(path))
        return failLoad(path, model->loadError());
    m_loadError.clear();
    m_loadFailure.clear();
    // Must precede the linking steps below, since scene() reads the new scene through m_model.
    m_model = model;
    filenameProperty()->setValueNoUndo(GFileName(path));
    m_project->textureFileList()->linkModelTextures(this);
    m_project->customTextureList()->createAdapters(scene());
    m_project->textureTypeList()->addMappingsForModel(this);
    // Empty meshes go before the pruning, which would otherwise count their materials as used and
    // keep them.
    removeEmptyMeshes();
    pruneUnusedSceneItems();
    return true;
}

QSharedPointer<GraphicsModelFile> GraphicsModelFile::loadCopy() const
{
    // The copy belongs to the same project, so its load runs the linking steps on that project's
    // lists too. A failure is recorded in the copy, and this entry's own error texts do not
    // change.
    auto copy = QSharedPointer<GraphicsModelFile>::create(m_project);
    if (!copy->load(fileName(false)))
        throw Error(copy->loadFailure());
    return copy;
}

// Records the reason in both forms and returns false, so that load() can report and leave in one
// statement.
bool GraphicsModelFile::failLoad(const QString& path, const QString& reason)
{
    m_loadError = reason;
    m_loadFailure = QStringLiteral("Failed to load file %1: %2").arg(QFileInfo(path).fileName(), reason);
    return false;
}

void GraphicsModelFile::removeEmptyMeshes()
{
    Scene* loaded = scene();
    if (!loaded)
        return;
    // A list of its own, so removing nodes from the scene does not disturb the loop.
    const QList<SceneNode*> nodes = loaded->nodes();
    for (SceneNode* node : nodes) {
        const Mesh* mesh = dynamic_cast<Mesh*>(node);
        // An empty mesh with errors stays, so that errors() can still report them.
        if (mesh && mesh->polygonLists().isEmpty() && !mesh->hasErrors())
            loaded->removeNode(node);
    }
}

// Works from meshes to materials to textures: a texture referenced only by an unused material is
// itself unused. If the only mesh uses material A, material B goes, and so does a texture that
// only B refers to, unless the item carries an error.
void GraphicsModelFile::pruneUnusedSceneItems()
{
    Scene* loaded = scene();
    if (!loaded)
        return;
    QSet<const Material*> usedMaterials;
    for (const SceneNode* node : loaded->nodes())
        if (const Mesh* mesh = dynamic_cast<const Mesh*>(node))
            for (const Material* material : mesh->materials())
                usedMaterials.insert(material);
    QSet<const Texture*> usedTextures;
    for (const Material* material : std::as_const(usedMaterials))
        for (const QString& type : material->originalTextureTypes())
            usedTextures.insert(material->textureByOriginalType(type));
    for (Material* material : loaded->materials())
        if (!usedMaterials.contains(material) && !material->hasErrors())
            loaded->removeMaterial(material);
    for (Texture* texture : loaded->textures())
        if (!usedTextures.contains(texture) && !texture->hasErrors())
            loaded->removeTexture(texture);
}
