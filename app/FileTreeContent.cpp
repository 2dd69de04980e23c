#include "FileTreeContent.h"

#include "IconPaths.h"

#include <GSvgIconEngine.h>
#include <GraphicsModelFile.h>
#include <Material.h>
#include <Mesh.h>
#include <Project.h>
#include <PropertyListT.h>
#include <Scene.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMutex>
#include <QPalette>

#include <memory>

namespace {

struct TreeIcons
{
    QIcon modelFile;
    QIcon mesh;
    QIcon material;
    QIcon error;
};

QMutex treeIconsMutex;
std::unique_ptr<TreeIcons> treeIcons;

// Icon engines belong to the application's GUI state: they must go before the application
// object does, not with the static destructors after it.
void releaseTreeIcons()
{
    const QMutexLocker locker(&treeIconsMutex);
    treeIcons.reset();
}

const TreeIcons& icons()
{
    const QMutexLocker locker(&treeIconsMutex);
    if (!treeIcons) {
        treeIcons.reset(new TreeIcons{svgIcon(modelFileIconPath), svgIcon(meshIconPath), svgIcon(materialIconPath),
                                      svgIcon(errorIconPath)});
        qAddPostRoutine(releaseTreeIcons);
    }
    return *treeIcons;
}

} // namespace

FileTreeContent* FileTreeContent::instance()
{
    static FileTreeContent content;
    return &content;
}

QList<Property*> FileTreeContent::children(Property* property)
{
    if (auto* project = dynamic_cast<Project*>(property))
        return {project->modelFileList()};
    auto* modelFile = dynamic_cast<GraphicsModelFile*>(property);
    if (!modelFile || !modelFile->scene())
        return {};
    const Scene* scene = modelFile->scene();
    QList<Property*> result;
    for (Material* material : scene->materials())
        result.append(material);
    for (SceneNode* node : scene->nodes())
        result.append(node);
    return result;
}

QVariant FileTreeContent::data(Property* property, int role)
{
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole)
        return {};
    const auto* modelFile = dynamic_cast<GraphicsModelFile*>(property);
    // Why a model is only a red name: the reason its load failed.
    if (role == Qt::ToolTipRole)
        return modelFile && !modelFile->loadFailure().isEmpty() ? QVariant(modelFile->loadFailure()) : QVariant();
    const auto* mesh = dynamic_cast<Mesh*>(property);
    const auto* material = dynamic_cast<Material*>(property);
    if (!modelFile && !mesh && !material)
        return {};
    if (role == Qt::DisplayRole) {
        if (modelFile)
            return QFileInfo(modelFile->fileName(false)).fileName();
        return mesh ? mesh->name() : material->name();
    }
    // Asked only for the looks: for a model file it walks the whole scene, and sorting asks
    // for names alone.
    bool hasErrors = false;
    if (modelFile) {
        hasErrors = modelFile->hasErrors();
    } else {
        const SceneNode* node = mesh ? static_cast<const SceneNode*>(mesh) : material;
        hasErrors = node->hasErrors() || node->hasChildErrors();
    }
    if (role == Qt::DecorationRole) {
        const TreeIcons& set = icons();
        if (hasErrors)
            return set.error;
        return modelFile ? set.modelFile : mesh ? set.mesh : set.material;
    }
    return hasErrors ? QColor(Qt::red) : QGuiApplication::palette().color(QPalette::Text);
}

void FileTreeContent::itemCreated(Property*, PropertyTreeViewItem*) {}

bool FileTreeContent::isEditable(Property*)
{
    return false;
}
