#include "JobTestScene.h"

#include <PackerInputShape.h>
#include <SpritePlacement.h>

#include <QRandomGenerator>

namespace JobTesting {

PaintScene::PaintScene() = default;

QString PaintScene::writeTexture(const QString& name, const QImage& image)
{
    const QString path = m_folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

QSharedPointer<TextureSetGroup> PaintScene::group(const TextureSet& textures, const QList<QPolygonF>& uvPolygons)
{
    auto* mesh = new NamedMesh(QStringLiteral("mesh%1").arg(m_nodes.size()));
    m_nodes.emplace_back(mesh);
    auto* list = new FixedPolygonList(mesh, uvPolygons);
    m_nodes.emplace_back(list);
    auto group = QSharedPointer<TextureSetGroup>::create(textures);
    group->addPolygonList(list);
    group->computeShapes();
    return group;
}

PackedSheet handPackedSheet(const QList<HandPlacement>& placements, const QList<OutputTextureSlot>& textureSlots,
                            QSize sheetSize)
{
    QList<QSharedPointer<PackerInputShape>> shapes;
    QList<SpritePlacement> sprites;
    for (const HandPlacement& placement : placements) {
        shapes.append(QSharedPointer<PackerInputShape>::create(placement.group, placement.shapeIndex, placement.frame));
        sprites.append(SpritePlacement::fromTranslation(shapes.last().get(), placement.translation, placement.rotation));
    }
    return PackedSheet(sprites, textureSlots, sheetSize);
}

OutputTextureSlot sheetSlot(const QString& type, QSize originalSize, QSize sheetSize)
{
    OutputTextureSlot slot(type, originalSize);
    slot.setTargetSize(sheetSize);
    return slot;
}

QPolygonF uvRect(double x, double y, double width, double height)
{
    return QPolygonF({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

QImage noiseImage(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

QImage filledImage(QSize size, QRgb value)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(value);
    return image;
}

} // namespace JobTesting
