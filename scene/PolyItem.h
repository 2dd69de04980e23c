#pragma once

#include <QString>

class IModelFileEntry;
class Material;
class Mesh;
class PolygonList;
class Scene;
class Texture;

// One row of the polygon table: a polygon list with the model, scene, mesh, material and one
// texture it belongs to. Owns nothing; names are looked up again on every call.
class PolyItem
{
public:
    PolyItem(PolygonList* polygonList, IModelFileEntry* modelFile, Scene* scene, Mesh* mesh, Material* material,
             Texture* texture);

    PolygonList* polygonList() const { return m_polygonList; }
    IModelFileEntry* modelFile() const { return m_modelFile; }
    Scene* scene() const { return m_scene; }
    Mesh* mesh() const { return m_mesh; }
    Material* material() const { return m_material; }
    Texture* texture() const { return m_texture; }

    QString textureFile() const;
    // The first output type under which the material holds the row's texture; null when none.
    QString textureType() const;
    QString uvSet() const;

private:
    PolygonList* m_polygonList;
    IModelFileEntry* m_modelFile;
    Scene* m_scene;
    Mesh* m_mesh;
    Material* m_material;
    Texture* m_texture;
};
