/*
 * Builds small packing inputs in memory: UV polygons become a fixed polygon list on a named mesh,
 * the list feeds a texture-set group, and a group can be wrapped in a material texture set. Free
 * functions supply the polygons and texture entries.
 */
#include "SheetScene.h"

namespace SheetTesting {

QSharedPointer<TextureSetGroup> SheetScene::group(const TextureSet& textures, const QList<QPolygonF>& uvPolygons,
                                                  const QString& meshName)
{
    auto* mesh = new NamedMesh(meshName);
    // The scene owns mesh and list while the group is handed a plain pointer, so the scene must
    // outlive its groups.
    m_nodes.emplace_back(mesh);
    auto* list = new FixedPolygonList(mesh, uvPolygons);
    m_nodes.emplace_back(list);
    auto group = QSharedPointer<TextureSetGroup>::create(textures);
    group->addPolygonList(list);
    // Shapes come from the polygon lists, so the list has to be added first.
    group->computeShapes();
    return group;
}

QSharedPointer<MaterialTextureSet> SheetScene::set(const QString& path, QSize size, const QList<QPolygonF>& uvPolygons,
                                                   const QString& meshName, const QString& type)
{
    const TextureSet entries{TextureSetEntry(type, path, size)};
    return QSharedPointer<MaterialTextureSet>::create(QList{group(entries, uvPolygons, meshName)});
}

QPolygonF uvRect(double x, double y, double width, double height)
{
    return QPolygonF({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

QList<QPolygonF> island(QRandomGenerator& random, double x, double y, double cell)
{
    const double w = cell * (0.3 + 0.6 * random.generateDouble());
    const double h = cell * (0.3 + 0.6 * random.generateDouble());
    if (random.bounded(2) == 0)
        return {uvRect(x, y, w, h)};
    // The two parts meet at 40 percent of the height without overlapping: for h = 0.1, a
    // full-width bar of 0.04 and a narrower leg of 0.06.
    return {uvRect(x, y, w, h * 0.4), uvRect(x, y + h * 0.4, w * 0.4, h * 0.6)};
}

TextureSet textures(const QList<std::tuple<QString, QString, int, int>>& rows)
{
    TextureSet set;
    for (const auto& [type, path, width, height] : rows)
        set.append(TextureSetEntry(type, path, QSize(width, height)));
    return set;
}

} // namespace SheetTesting
