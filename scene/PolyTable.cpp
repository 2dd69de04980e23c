/*
 * Flattens a project's models, scenes, meshes and polygon lists into rows, then answers queries by
 * scanning those rows. update() alone walks the project; filters and groups copy existing rows
 * into new tables, so they show the state of the last update(). Distinct values come back in the
 * order in which they first appear.
 */
#include "PolyTable.h"

#include "FileTools.h"
#include "IModelFileEntry.h"
#include "ISceneProject.h"
#include "Material.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Scene.h"
#include "Texture.h"

#include <QStringList>

namespace {

// Hexadecimal text lets a reader of the dump match rows that share an object; a dash stands for
// null.
QString address(const void* pointer)
{
    return pointer ? QString::number(quintptr(pointer), 16) : QStringLiteral("-");
}

} // namespace

PolyTable::PolyTable(ISceneProject* project)
    : m_project(project)
{
    update();
}

// Starts empty and does not call update(), because filter() and groupBy() append the chosen rows
// themselves. The capacity only reserves space.
PolyTable::PolyTable(ISceneProject* project, int capacity)
    : m_project(project)
{
    m_items.reserve(capacity);
}

void PolyTable::update()
{
    // Clearing before the test leaves an empty table, not stale rows, when there is no project.
    m_items.clear();
    if (!m_project)
        return;
    for (IModelFileEntry* modelFile : m_project->modelFileEntries(false)) {
        Scene* scene = modelFile ? modelFile->scene() : nullptr;
        if (!scene)
            continue;
        for (SceneNode* node : scene->nodes()) {
            Mesh* mesh = dynamic_cast<Mesh*>(node);
            if (!mesh)
                continue;
            for (PolygonList* list : mesh->polygonLists()) {
                Material* material = list->material();
                if (!material)
                    continue;
                // A list gets a row for each matching texture type: a material with two textures,
                // both drawn with the list's UV set, yields two rows for the same list.
                for (const QString& type : material->textureTypes()) {
                    Texture* texture = material->texture(type);
                    if (!texture)
                        continue;
                    // QString treats null and empty as equal, so without the null test a texture
                    // with a null UV set would match a list whose set name is empty.
                    const QString uvSet = texture->uvSet(mesh);
                    if (!uvSet.isNull() && uvSet == list->uvSetName())
                        m_items.append(PolyItem(list, modelFile, scene, mesh, material, texture));
                }
            }
        }
    }
}

PolyTable PolyTable::filterByMaterial(const Material* material) const
{
    return filter([material](const PolyItem& item) { return item.material() == material; });
}

PolyTable PolyTable::filterByMesh(const Mesh* mesh) const
{
    return filter([mesh](const PolyItem& item) { return item.mesh() == mesh; });
}

QList<PolyTable> PolyTable::groupByMaterial() const
{
    return groupBy([](const PolyItem& item) { return item.material(); });
}

QList<PolyTable> PolyTable::groupByUVSet() const
{
    return groupBy([](const PolyItem& item) { return item.uvSet(); });
}

QList<Mesh*> PolyTable::meshes() const
{
    return distinctValues([](const PolyItem& item) { return item.mesh(); });
}

QList<PolygonList*> PolyTable::polygons() const
{
    return distinctValues([](const PolyItem& item) { return item.polygonList(); });
}

QList<QString> PolyTable::textureTypes() const
{
    return distinctValues([](const PolyItem& item) { return item.textureType(); });
}

QList<QString> PolyTable::uvSets() const
{
    return distinctValues([](const PolyItem& item) { return item.uvSet(); });
}

// Sums over rows, not over distinct lists: a list of 10 polygons that appears in two rows adds 20.
int PolyTable::polygonCount() const
{
    int count = 0;
    for (const PolyItem& item : m_items)
        if (item.polygonList())
            count += int(item.polygonList()->uvPolygons().size());
    return count;
}

void PolyTable::dump(const QString& path) const
{
    QStringList lines{QStringLiteral("polygon list;uv set;texture type;texture file;model file; scene; mesh; material; texture")};
    for (const PolyItem& item : m_items) {
        const QStringList fields{
            item.polygonList() ? QString::number(item.polygonList()->uvPolygons().size()) : QStringLiteral("-"),
            item.uvSet(),
            item.textureType(),
            item.textureFile(),
            item.modelFile() ? item.modelFile()->fileName(true) : QString(),
            address(item.scene()),
            item.mesh() ? item.mesh()->name() : QStringLiteral("-"),
            item.material() ? item.material()->name() : QStringLiteral("-"),
            address(item.texture()),
        };
        lines.append(fields.join(QLatin1Char(';')));
    }
    FileTools::writeFile(path, lines.join(QLatin1Char('\n')).toUtf8(), false);
}
