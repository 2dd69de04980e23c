#include "MeshPreviewScene.h"

#include "ImageCache.h"
#include "Material.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Scene.h"
#include "Texture.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QSet>

namespace {

// The placeholder's side when the image cannot be read; outlines are drawn as if the image
// had this size.
constexpr int missingImageSide = 1024;
constexpr int sceneMargin = 10;

} // namespace

MeshPreviewScene::MeshPreviewScene(Texture* texture)
    : m_texture(texture)
{
    Scene* scene = texture->scene();
    const QString path = texture->fileName(false);
    QSet<Material*> materials;
    if (scene) {
        for (Material* material : scene->materials()) {
            for (const Texture* other : material->textures()) {
                if (other->fileName(false) == path) {
                    materials.insert(material);
                    break;
                }
            }
        }
        for (SceneNode* node : scene->nodes()) {
            auto* mesh = dynamic_cast<Mesh*>(node);
            if (!mesh)
                continue;
            bool counted = false;
            for (PolygonList* list : mesh->polygonLists()) {
                if (!materials.contains(list->material()))
                    continue;
                m_polygonLists.append(list);
                counted = true;
            }
            if (counted)
                ++m_meshCount;
        }
    }
    m_materialCount = int(materials.size());
    updateTexture();
}

MeshPreviewScene::~MeshPreviewScene() = default;

void MeshPreviewScene::updateTexture()
{
    const QString path = m_texture->fileName(false);
    // The first build must run even for an empty path, which equals the initial shown path.
    if (path == m_shownPath && !items().isEmpty())
        return;
    clear();
    m_pixmapItem = nullptr;
    m_outlineItems.clear();
    m_shownPath = path;

    const QImage image = path.isEmpty() ? QImage() : ImageCache::image(path);
    int width = missingImageSide;
    int height = missingImageSide;
    QGraphicsItem* parent = nullptr;
    if (image.isNull()) {
        parent = addRect(0, 0, missingImageSide, missingImageSide, QPen(Qt::black, 0), QBrush(Qt::lightGray));
    } else {
        width = image.width();
        height = image.height();
        m_pixmapItem = addPixmap(QPixmap::fromImage(image));
        parent = m_pixmapItem;
    }
    setSceneRect(-sceneMargin, -sceneMargin, width + 2 * sceneMargin, height + 2 * sceneMargin);

    m_vertexCount = 0;
    const QPen pen(Qt::yellow, 0);
    for (const PolygonList* list : std::as_const(m_polygonLists)) {
        QPainterPath outlines;
        for (const QPolygonF& uvPolygon : list->uvPolygons()) {
            QPolygonF polygon;
            polygon.reserve(uvPolygon.size());
            // Whole pixels, truncated towards zero as the image's pixel grid is counted.
            for (const QPointF& uv : uvPolygon)
                polygon.append(QPointF(int(width * uv.x()), int(height * uv.y())));
            outlines.addPolygon(polygon);
            outlines.closeSubpath();
            m_vertexCount += uvPolygon.size();
        }
        auto* item = new QGraphicsPathItem(outlines, parent);
        item->setPen(pen);
        m_outlineItems.append(item);
    }
}

QString MeshPreviewScene::infoText() const
{
    QString text;
    if (m_pixmapItem) {
        const QPixmap pixmap = m_pixmapItem->pixmap();
        text = QStringLiteral("Texture size: %1x%2\n\n").arg(pixmap.width()).arg(pixmap.height());
    } else {
        text = QStringLiteral("Failed to load texture file.\n\n");
    }
    return text + QStringLiteral("Materials using this texture: %1\nMeshes using this texture: %2\nNumber of mesh vertices: %3")
                      .arg(QString::number(m_materialCount), QString::number(m_meshCount), QString::number(m_vertexCount));
}
