#pragma once

#include "MessagePanel.h"

#include <QStringList>

class GraphicsModelFile;
class Material;
class Mesh;

// Why the selected model file, material or mesh cannot be packed: the errors loading recorded
// on its nodes, each prefixed with the names that lead to it, sorted and listed once. Hidden
// when there are none.
class MeshErrorBox : public MessagePanel
{
public:
    MeshErrorBox(QWidget* parent, int spacing);
    ~MeshErrorBox() override;

    void showModelErrors(const GraphicsModelFile* model);
    void showMaterialErrors(const Material* material);
    void showMeshErrors(const Mesh* mesh);

    // The material's own errors, then "<texture file name>: <error>" for its faulty textures.
    static QStringList materialErrors(const Material* material);
    // The mesh's own errors, then "<material>: <entry>" for each material's entries.
    static QStringList meshErrors(const Mesh* mesh);

private:
    // Plain texts: escaped here.
    void showErrors(const QString& title, QStringList errors);
};
