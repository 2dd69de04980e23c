#pragma once

#include "SceneStandIns.h"

#include <MaterialTextureSet.h>
#include <TextureSet.h>
#include <TextureSetGroup.h>

#include <QList>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <tuple>
#include <vector>

namespace SheetTesting {

using SceneTesting::FixedPolygonList;
using SceneTesting::NamedMesh;

// Texture-set groups and material texture sets over UV polygons of named meshes; owns the nodes.
class SheetScene
{
public:
    // A group with computed shapes: one polygon list of a mesh of that name.
    QSharedPointer<TextureSetGroup> group(const TextureSet& textures, const QList<QPolygonF>& uvPolygons,
                                          const QString& meshName = QStringLiteral("mesh"));
    // A set of one group with a single texture of the given type and size.
    QSharedPointer<MaterialTextureSet> set(const QString& path, QSize size, const QList<QPolygonF>& uvPolygons,
                                           const QString& meshName = QStringLiteral("mesh"),
                                           const QString& type = QStringLiteral("diffuse"));

private:
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
};

// The UV rectangle from (x, y) with the given width and height.
QPolygonF uvRect(double x, double y, double width, double height);
// A rectangle or an L of two rectangles at (x, y), each side 0.3 to 0.9 of the cell.
QList<QPolygonF> island(QRandomGenerator& random, double x, double y, double cell);
// Entries from (type, path, width, height) rows.
TextureSet textures(const QList<std::tuple<QString, QString, int, int>>& rows);

} // namespace SheetTesting
