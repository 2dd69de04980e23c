#include "MeshErrorBox.h"

#include "GraphicsModelFile.h"
#include "Material.h"
#include "Mesh.h"
#include "Scene.h"
#include "Texture.h"

#include <algorithm>

namespace {

QStringList prefixed(const QString& prefix, const QStringList& entries)
{
    QStringList result;
    result.reserve(entries.size());
    for (const QString& entry : entries)
        result.append(prefix + QStringLiteral(": ") + entry);
    return result;
}

} // namespace

MeshErrorBox::MeshErrorBox(QWidget* parent, int spacing)
    : MessagePanel(parent, true, spacing)
{
}

MeshErrorBox::~MeshErrorBox() = default;

QStringList MeshErrorBox::materialErrors(const Material* material)
{
    QStringList errors;
    if (material->hasErrors())
        errors += material->errors();
    for (const QString& type : material->originalTextureTypes()) {
        const Texture* texture = material->textureByOriginalType(type);
        if (texture && texture->hasErrors())
            errors += prefixed(texture->fileName(true), texture->errors());
    }
    return errors;
}

QStringList MeshErrorBox::meshErrors(const Mesh* mesh)
{
    QStringList errors;
    if (mesh->hasErrors())
        errors += mesh->errors();
    for (const Material* material : mesh->materials())
        errors += prefixed(material->name(), materialErrors(material));
    return errors;
}

void MeshErrorBox::showModelErrors(const GraphicsModelFile* model)
{
    const Scene* scene = model->scene();
    if (!scene) {
        setMessage(QStringLiteral("Failed to load %1: %2")
                       .arg(model->fileName(false).toHtmlEscaped(), model->loadError().toHtmlEscaped()));
        return;
    }
    QStringList errors;
    for (const Material* material : scene->materials())
        errors += prefixed(material->name(), materialErrors(material));
    for (const SceneNode* node : scene->nodes()) {
        const auto* mesh = dynamic_cast<const Mesh*>(node);
        if (node->hasErrors())
            errors += prefixed(mesh ? mesh->name() : QString(), node->errors());
    }
    showErrors(QStringLiteral("File content"), errors);
}

void MeshErrorBox::showMaterialErrors(const Material* material)
{
    showErrors(QStringLiteral("Material"), materialErrors(material));
}

void MeshErrorBox::showMeshErrors(const Mesh* mesh)
{
    showErrors(QStringLiteral("Mesh"), meshErrors(mesh));
}

void MeshErrorBox::showErrors(const QString& title, QStringList errors)
{
    if (errors.isEmpty()) {
        clearMessage();
        return;
    }
    std::sort(errors.begin(), errors.end());
    errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
    for (QString& error : errors)
        error = error.toHtmlEscaped();
    setMessage(title + QStringLiteral(" cannot be packed, following errors have been detected:<ul><li>")
               + errors.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>"));
}
