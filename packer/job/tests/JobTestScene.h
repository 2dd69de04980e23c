#pragma once

#include "ExternalTools.h"
#include "SceneStandIns.h"

#include <OutputTextureSlot.h>
#include <PackedSheet.h>
#include <TextureSet.h>
#include <TextureSetGroup.h>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace JobTesting {

using SceneTesting::FixedPolygonList;
using SceneTesting::NamedMesh;

// One shape of a group put on a sheet by hand.
struct HandPlacement
{
    QSharedPointer<TextureSetGroup> group;
    int shapeIndex = 0;
    // The texture size the shape is packed at.
    QSize frame;
    QPoint translation;
    int rotation = 0;
};

// Texture files in a temporary folder and groups over them; owns the scene nodes.
class PaintScene
{
public:
    PaintScene();

    QString folder() const { return m_folder.path(); }
    // Writes the image as a PNG file of that name and returns its path.
    QString writeTexture(const QString& name, const QImage& image);
    // A group with computed shapes: one polygon list of a new mesh.
    QSharedPointer<TextureSetGroup> group(const TextureSet& textures, const QList<QPolygonF>& uvPolygons);

private:
    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
};

// A sheet of sheetSize whose output textures are the textureSlots, each at sheetSize times its scale.
PackedSheet handPackedSheet(const QList<HandPlacement>& placements, const QList<OutputTextureSlot>& textureSlots,
                            QSize sheetSize);
// A slot of the type whose image has the original size, on a sheet of sheetSize.
OutputTextureSlot sheetSlot(const QString& type, QSize originalSize, QSize sheetSize);
QPolygonF uvRect(double x, double y, double width, double height);
// The area a polygon covers of the unit texel at (column, row), computed exactly.
double coveredTexelArea(const QPolygonF& polygon, int column, int row);
// A strip of the given width in texels beside the segment from start to end.
QPolygonF strip(QPointF start, QPointF end, double width);
// Horizontal, vertical and two diagonal strips of the given width inside a 64 x 64 texture,
// named, with ends off the texel grid.
QList<std::pair<const char*, QPolygonF>> stripsInATexture64(double width);
// Opaque noise with a fixed seed.
QImage noiseImage(QSize size, quint32 seed);
QImage filledImage(QSize size, QRgb value);

using ExternalTools::magickPixels;
using ExternalTools::runProgram;

} // namespace JobTesting
