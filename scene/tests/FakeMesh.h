/*
 * Answers the name, UV sets, materials and polygon lists given by the test. Materials are those
 * passed to addMaterial, not gathered from the lists.
 */
#pragma once

#include "Mesh.h"
#include "PolygonList.h"

// A mesh that owns the polygon lists the test gives it.
class FakeMesh : public Mesh
{
public:
    FakeMesh(SceneNode* parent, const QString& name, const QList<QString>& uvSets = {})
        : Mesh(parent), m_name(name), m_uvSets(uvSets) {}
    // Lists must come from new and belong to one mesh only, or they would be deleted twice.
    // Materials are not deleted here.
    ~FakeMesh() override { qDeleteAll(m_lists); }

    QString logPrefix() const override { return QStringLiteral("Mesh '") + m_name + QStringLiteral("': "); }
    QString name() const override { return m_name; }
    QList<Material*> materials() const override { return m_materials; }
    QList<PolygonList*> polygonLists() const override { return m_lists; }
    QList<QString> uvSets() const override { return m_uvSets; }

    void addMaterial(Material* material) { m_materials.append(material); }
    void addList(PolygonList* list) { m_lists.append(list); }

private:
    QString m_name;
    QList<QString> m_uvSets;
    QList<Material*> m_materials;
    QList<PolygonList*> m_lists;
};
