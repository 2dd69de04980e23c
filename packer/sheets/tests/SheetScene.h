#pragma once

#include <MaterialTextureSet.h>
#include <Mesh.h>
#include <PolygonList.h>
#include <TextureSet.h>
#include <TextureSetGroup.h>

#include <QList>
#include <QPolygonF>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <tuple>
#include <vector>

namespace SheetTesting {

class NamedMesh : public Mesh
{
public:
    explicit NamedMesh(const QString& name) : Mesh(static_cast<SceneNode*>(nullptr)), m_name(name) {}

    QString logPrefix() const override { return m_name; }
    QString name() const override { return m_name; }
    QList<Material*> materials() const override { return {}; }
    QList<PolygonList*> polygonLists() const override { return {}; }
    QList<QString> uvSets() const override { return {}; }

private:
    QString m_name;
};

class FixedPolygonList : public PolygonList
{
public:
    FixedPolygonList(NamedMesh* mesh, const QList<QPolygonF>& uvPolygons) : PolygonList(mesh), m_polygons(uvPolygons) {}

    QString logPrefix() const override { return QStringLiteral("polygons"); }
    QList<QPolygonF> uvPolygons() const override { return m_polygons; }
    Material* material() const override { return nullptr; }
    QString uvSetName() const override { return QStringLiteral("uv"); }
    void applyUVTransform(int, const UVTransform&) override {}

private:
    QList<QPolygonF> m_polygons;
};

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
// Entries from (type, path, width, height) rows.
TextureSet textures(const QList<std::tuple<QString, QString, int, int>>& rows);

} // namespace SheetTesting
