#pragma once

#include <QList>
#include <QString>

class FbxGraph;
class FbxGraphObject;

// A file texture: its file references, UV set and placement values. File names are shown
// with forward slashes; fileName() is where the image is found on this machine.
class FbxTextureFile
{
public:
    FbxTextureFile(FbxGraph* graph, FbxGraphObject* texture);

    FbxGraphObject* object() const { return m_texture; }
    // The stored references, backslashes turned into forward slashes.
    QString storedFileName() const;
    QString storedRelativeFileName() const;
    // The extracted embedded file, else the stored name when it exists, else the relative
    // name in the model's folder, else the base name there, else the stored name.
    QString fileName() const;
    // Re-points the texture and its video; embedded content of the old file is dropped.
    void setFileName(const QString& fileName, const QString& relativeFileName);

    QString uvSet() const;
    double scaleU() const { return component("Scaling", 0, 1.0); }
    double scaleV() const { return component("Scaling", 1, 1.0); }
    double translationU() const { return component("Translation", 0, 0.0); }
    double translationV() const { return component("Translation", 1, 0.0); }
    double rotationU() const { return component("Rotation", 0, 0.0); }
    double rotationV() const { return component("Rotation", 1, 0.0); }
    double rotationW() const { return component("Rotation", 2, 0.0); }
    QList<int> cropping() const;
    bool swapUV() const;

private:
    double component(const char* property, int index, double fallback) const;
    QString childText(const char* name) const;

    FbxGraph* m_graph;
    FbxGraphObject* m_texture;
};
