#include "MeshInfoBox.h"

#include "GraphicsModelFile.h"
#include "Material.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Scene.h"

#include <algorithm>

namespace {

QString bulletList(const QStringList& entries)
{
    return QStringLiteral("<ul><li>") + entries.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

QStringList escaped(const QStringList& texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts)
        result.append(text.toHtmlEscaped());
    return result;
}

} // namespace

MeshInfoBox::MeshInfoBox(QWidget* parent, int spacing)
    : MessagePanel(parent, false, spacing)
{
}

MeshInfoBox::~MeshInfoBox() = default;

QString MeshInfoBox::countText(qint64 count, const QString& noun, const QString& zeroSuffix, const QString& suffix)
{
    if (count == 0)
        return QStringLiteral("no %1s%2").arg(noun, zeroSuffix);
    if (count == 1)
        return QStringLiteral("1 %1%2").arg(noun, suffix);
    return QStringLiteral("%1 %2s%3").arg(QString::number(count), noun, suffix);
}

qint64 MeshInfoBox::polygonCount(const Mesh* mesh, const Material* material)
{
    qint64 count = 0;
    for (const PolygonList* list : mesh->polygonLists()) {
        if (!material || list->material() == material)
            count += list->uvPolygons().size();
    }
    return count;
}

void MeshInfoBox::showModelInfo(const GraphicsModelFile* model)
{
    const Scene* scene = model->scene();
    if (scene && scene->materials().isEmpty())
        setMessage(QStringLiteral("Model does not define any materials."));
    else if (scene && scene->textures().isEmpty())
        setMessage(QStringLiteral("Model does not refer to any texture file."));
    else
        clearMessage();
}

void MeshInfoBox::showMaterialInfo(const Material* material)
{
    QStringList names;
    if (const Scene* scene = material->scene()) {
        for (const SceneNode* node : scene->nodes()) {
            const auto* mesh = dynamic_cast<const Mesh*>(node);
            if (mesh && mesh->materials().contains(const_cast<Material*>(material)))
                names.append(mesh->name());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    setMessage(QStringLiteral("Material is used by ") + countText(names.size(), QStringLiteral("mesh"), QStringLiteral("."), QStringLiteral(":"))
               + bulletList(escaped(names)));
}

void MeshInfoBox::showMeshInfo(const Mesh* mesh)
{
    QString text;
    const qsizetype uvSets = mesh->uvSets().size();
    if (uvSets > 1)
        text = QStringLiteral("Mesh defines %1 uv sets, only the first one will be used!<br><br>").arg(uvSets);
    text += QStringLiteral("Mesh defines %1 polygons.<br><br>").arg(polygonCount(mesh, nullptr));

    QStringList lines;
    for (const Material* material : mesh->materials()) {
        lines.append(QStringLiteral("%1 (%2, %3)")
                         .arg(material->name(),
                              countText(polygonCount(mesh, material), QStringLiteral("polygon"), QString(), QString()),
                              countText(material->textureTypes().size(), QStringLiteral("texture"), QString(), QString())));
    }
    std::sort(lines.begin(), lines.end());
    text += QStringLiteral("Mesh uses %1<ul><li>%2</li></ul>")
                .arg(countText(lines.size(), QStringLiteral("material"), QStringLiteral("."), QStringLiteral(":")),
                     escaped(lines).join(QStringLiteral("</li><li>")));
    setMessage(text);
}
