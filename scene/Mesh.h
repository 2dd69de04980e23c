#pragma once

#include "SceneNode.h"

#include <QList>
#include <QString>

class Material;
class PolygonList;

// A mesh of a scene: its materials and the polygon lists built from them.
class Mesh : public SceneNode
{
public:
    explicit Mesh(SceneNode* parent);

    // Errors of the materials the mesh uses (and their textures); those of its polygon lists do not count.
    bool hasChildErrors() const override;
    Mesh* mesh() const override;

    virtual QString name() const = 0;
    virtual QList<Material*> materials() const = 0;
    virtual QList<PolygonList*> polygonLists() const = 0;
    virtual QList<QString> uvSets() const = 0;
};
