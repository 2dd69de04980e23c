#pragma once

#include "MessagePanel.h"

class GraphicsModelFile;
class Material;
class Mesh;

// What the selected model file, material or mesh holds. Texts are rebuilt from the scene model
// at every call; names are escaped before they enter the rich text.
class MeshInfoBox : public MessagePanel
{
public:
    MeshInfoBox(QWidget* parent, int spacing);
    ~MeshInfoBox() override;

    void showModelInfo(const GraphicsModelFile* model);
    void showMaterialInfo(const Material* material);
    void showMeshInfo(const Mesh* mesh);

    // "no meshs.", "1 mesh:", "3 meshs:": the plural is always the noun and "s".
    static QString countText(qint64 count, const QString& noun, const QString& zeroSuffix, const QString& suffix);
    // Polygons of the mesh's lists of that material, or of every list for null.
    static qint64 polygonCount(const Mesh* mesh, const Material* material);
};
