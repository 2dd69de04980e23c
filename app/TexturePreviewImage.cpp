#include "TexturePreviewImage.h"

#include "ImageCache.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Texture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTransform>

TexturePreviewImage::TexturePreviewImage(int size)
    : QPixmap(int(qGuiApp->devicePixelRatio() * size), int(qGuiApp->devicePixelRatio() * size))
    , m_size(size)
{
    setDevicePixelRatio(qGuiApp->devicePixelRatio());
}

void TexturePreviewImage::renderPreview(const Material* material, const Texture* texture, const QList<Mesh*>& meshes)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString path = texture ? texture->fileName(false) : QString();
    const QImage image = path.isEmpty() ? QImage() : ImageCache::image(path);
    m_loadFailed = image.isNull();

    int w = m_size;
    int h = m_size;
    const QRect whole(0, 0, m_size, m_size);
    QPen pen;
    if (m_loadFailed) {
        painter.fillRect(whole, Qt::darkGray);
        pen = QPen(Qt::lightGray);
    } else {
        painter.fillRect(whole, Qt::white);
        painter.fillRect(whole, QBrush(Qt::gray, Qt::DiagCrossPattern));
        if (image.width() < image.height())
            w = m_size * image.width() / image.height();
        else
            h = m_size * image.height() / image.width();
        painter.drawImage(QRect(0, 0, w, h), image);
        pen = QPen(Qt::yellow, 1);
    }

    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QTransform toImage = QTransform::fromScale(w, h);
    for (const Mesh* mesh : meshes) {
        for (const PolygonList* list : mesh->polygonLists()) {
            if (list->material() != material)
                continue;
            for (const QPolygonF& polygon : list->uvPolygons())
                painter.drawPolygon(toImage.map(polygon), Qt::OddEvenFill);
        }
    }
}
