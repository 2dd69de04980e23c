#pragma once

#include <Mesh.h>
#include <PolygonList.h>

#include <QList>
#include <QPolygonF>
#include <QString>

namespace SceneTesting {

// A mesh that is only a name: no materials, no lists of its own.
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

// UV polygons in image orientation, without a material.
class FixedPolygonList : public PolygonList
{
public:
    FixedPolygonList(Mesh* mesh, const QList<QPolygonF>& uvPolygons) : PolygonList(mesh), m_polygons(uvPolygons) {}

    QString logPrefix() const override { return QStringLiteral("polygons"); }
    QList<QPolygonF> uvPolygons() const override { return m_polygons; }
    Material* material() const override { return nullptr; }
    QString uvSetName() const override { return QStringLiteral("uv"); }
    void applyUVTransform(int, const UVTransform&) override {}

private:
    QList<QPolygonF> m_polygons;
};

} // namespace SceneTesting
