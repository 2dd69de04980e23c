#pragma once

#include <PolyShape.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>

class Material;
class Mesh;
class Scene;

// Cuts the texture regions the meshes of one scene use out of their texture images: one PNG per
// merged shape, transparent outside the shape, in one folder per texture file. Made for one
// extraction; lines per mesh and texture go to standard output and standard error.
class ImageExtractor : public QObject
{
    Q_OBJECT

public:
    ImageExtractor();

    // An empty output folder puts each shape folder beside its texture file. Answers how many
    // folders and shape images could not be written (each also named on standard error).
    // Throws Error when a texture's image size cannot be read, before anything is written.
    int extractShapes(const Scene* scene, const QString& outputFolder);
    void collectShapes(const Scene* scene);
    // The texels of the texture that the merged polygons cover, as the packer covers them (every
    // texel an edge touches, even in part), as shapes along texel borders; a merged shape whose
    // texels lie apart gives several. Empty (with a line on standard error) for a mesh without
    // polygons of the material or with polygons in several UV sets. A polygon with a UV that
    // cannot go onto the merger's grid (beyond PolygonsToShapes::maxUvCoordinate or not finite)
    // is left out. Throws OutOfMemoryError and TracerError as the packer's shape building does.
    QList<PolyShape> mergeMeshPolygons(const Mesh* mesh, const Material* material, QSize textureSize) const;

    // The part of the texture a shape image shows: the outline's bounding rectangle grown by a
    // 16 pixel margin, and never more than that margin beyond the texture; pixels outside the
    // texture come out transparent.
    static QRect cropRect(const PolyShape& shape, QSize textureSize);

    QHash<QString, QList<PolyShape>> shapesByTexture() const { return m_shapesByTexture; }

signals:
    void progress(int value);
    void currentTask(const QString& task);

private:
    // "<base name>.shapes", made unique within the extraction: textures whose names differ only
    // after the first dot would otherwise overwrite each other's shapes.
    QString shapeFolderName(const QString& texturePath);

    QHash<QString, QList<PolyShape>> m_shapesByTexture;
    QHash<QString, QString> m_folderByTexture;
    QSet<QString> m_usedFolders;
};
