/*
 * Builds inputs for packer job tests and measures texel coverage independently of the code under
 * test. PaintScene writes textures to its temporary folder and turns UV polygons into texture set
 * groups, whose shapes can then be placed by hand on a sheet. The free functions supply UV
 * rectangles, thin strips and images, and an exact area that tells which texels a strip really
 * covers.
 */
#include "JobTestScene.h"

#include <PackerInputShape.h>
#include <SpritePlacement.h>

#include <QRandomGenerator>

#include <cmath>

namespace JobTesting {

PaintScene::PaintScene() = default;

QString PaintScene::writeTexture(const QString& name, const QImage& image)
{
    const QString path = m_folder.filePath(name);
    // The format is given explicitly, so the content is PNG whatever extension the name has.
    image.save(path, "PNG");
    return path;
}

QSharedPointer<TextureSetGroup> PaintScene::group(const TextureSet& textures, const QList<QPolygonF>& uvPolygons)
{
    // Every call adds two nodes, so successive meshes are named mesh0, mesh2, mesh4. The scene
    // owns both nodes; the group is handed a plain pointer to the list.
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
    // Holds the input shapes until the sheet is built, because each sprite is made from a bare
    // pointer.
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

// The polygon clipped by each of the texel's four sides in turn.
double coveredTexelArea(const QPolygonF& polygon, int column, int row)
{
    QPolygonF clipped = polygon;
    // Walks the closed outline, keeping inside corners and adding a point where an edge changes
    // side, so the corner order survives. An outline clipped to nothing stays empty.
    const auto clip = [&clipped](auto inside, auto cross) {
        QPolygonF kept;
        for (qsizetype i = 0; i < clipped.size(); ++i) {
            const QPointF a = clipped[i];
            const QPointF b = clipped[(i + 1) % clipped.size()];
            if (inside(a))
                kept.append(a);
            if (inside(a) != inside(b))
                kept.append(cross(a, b));
        }
        clipped = kept;
    };
    const auto atX = [](double x) {
        // Called only for edges whose ends lie on different sides of x, so the divisor is never
        // zero.
        return [x](QPointF a, QPointF b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](double y) {
        return [y](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    clip([&](QPointF p) { return p.x() >= column; }, atX(column));
    clip([&](QPointF p) { return p.x() <= column + 1; }, atX(column + 1));
    clip([&](QPointF p) { return p.y() >= row; }, atY(row));
    clip([&](QPointF p) { return p.y() <= row + 1; }, atY(row + 1));
    double doubleArea = 0.0;
    for (qsizetype i = 0; i < clipped.size(); ++i) {
        const QPointF a = clipped[i];
        const QPointF b = clipped[(i + 1) % clipped.size()];
        doubleArea += a.x() * b.y() - b.x() * a.y();
    }
    // The shoelace sum's sign depends on the winding, hence the absolute value. A strip over y
    // 10.6 to 10.9 starting at x 5.3 covers 0.7 * 0.3 = 0.21 of texel (5, 10).
    return std::abs(doubleArea) / 2.0;
}

QPolygonF strip(QPointF start, QPointF end, double width)
{
    const QPointF along = end - start;
    const double length = std::hypot(along.x(), along.y());
    // The direction turned a quarter and scaled to the width; start and end must differ, or the
    // length is zero.
    const QPointF across(-along.y() / length * width, along.x() / length * width);
    return QPolygonF({start, end, end + across, start + across});
}

QList<std::pair<const char*, QPolygonF>> stripsInATexture64(double width)
{
    return {{"horizontal", strip(QPointF(5.3, 10.6), QPointF(40.6, 10.6), width)},
            {"vertical", strip(QPointF(20.7, 50.2), QPointF(20.7, 3.4), width)},
            {"diagonal", strip(QPointF(8.2, 30.7), QPointF(38.2, 50.7), width)},
            {"steep diagonal", strip(QPointF(45.3, 60.1), QPointF(55.9, 7.7), width)}};
}

QImage noiseImage(QSize size, quint32 seed)
{
    // The same seed and size give the same pixels, so tests can compare colours exactly.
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
