#include "TexturePreviewWidget.h"

#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "Error.h"
#include "GSvgIconEngine.h"
#include "IconPaths.h"
#include "ImageCache.h"
#include "Material.h"
#include "MessageBoxes.h"
#include "TextureFileMapping.h"
#include "TextureTilePalettes.h"

#include <QPainter>

TexturePreviewWidget::TexturePreviewWidget(QWidget* parent, Material* material, const QString& textureType,
                                           const QList<Mesh*>& meshes)
    : TextureWidgetBase(parent)
    , m_material(material)
    , m_texture(material->texture(textureType))
    , m_textureType(textureType)
    , m_meshes(meshes)
    , m_previewImage(imageSide)
    , m_selectIcon(svgIcon(selectTextureIconPath))
{
    connect(this, &TextureWidgetBase::clicked, this, [this] { emit configureTexture(m_material, m_texture); });
    connect(this, &TextureWidgetBase::filesDropped, this, &TexturePreviewWidget::onFilesDropped);
    setPaletteProvider(dynamic_cast<CustomTextureAdapter*>(m_texture) ? TextureTilePalettes::customTexture
                                                                      : TextureTilePalettes::modelTexture);
    reload();
}

TexturePreviewWidget::~TexturePreviewWidget() = default;

void TexturePreviewWidget::reload()
{
    const QString path = m_texture ? m_texture->fileName(false) : QString();
    setTexts(m_texture ? m_texture->fileName(true) : QString(), infoText(m_textureType), path);
    m_previewImage.renderPreview(m_material, m_texture, m_meshes);
    update();
}

QString TexturePreviewWidget::infoText(const QString& textureType) const
{
    QStringList parts{textureType};
    const QString path = m_texture ? m_texture->fileName(false) : QString();
    try {
        const QSize size = ImageCache::imageSize(path);
        parts.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    } catch (const Error&) {
        // An unreadable file shows the type alone; the thumbnail tells it is missing.
    }
    return parts.join(QStringLiteral(", "));
}

void TexturePreviewWidget::onFilesDropped(const QStringList& files)
{
    if (files.size() > 1) {
        emit multipleFilesDropped(files);
        return;
    }
    if (files.isEmpty() || !m_texture)
        return;
    const QString& path = files.first();
    if (ImageCache::image(path).isNull()) {
        showCriticalMessage(QStringLiteral("Loading texture failed"), QStringLiteral("Cannot read image data from ") + path);
        return;
    }
    if (auto* adapter = dynamic_cast<CustomTextureAdapter*>(m_texture))
        adapter->customTexture()->setTextureFileName(path);
    else if (auto* mapping = dynamic_cast<TextureFileMapping*>(m_texture->fileMapping()))
        mapping->setMappedFileName(path);
    reload();
}

void TexturePreviewWidget::paintContent(QPainter& painter, bool hovered)
{
    painter.drawPixmap(0, 0, m_previewImage);
    if (!m_previewImage.loadFailed())
        return;
    if (hovered)
        m_selectIcon.paint(&painter, QRect(0, 0, imageSide, imageSide), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    const QString badge = QStringLiteral("File not found!");
    painter.save();
    painter.setPen(Qt::yellow);
    const QRect bounds = painter.fontMetrics().boundingRect(badge);
    painter.fillRect(QRect(0, 0, bounds.width() + 15, bounds.height() + 15), Qt::darkGray);
    painter.drawText(QPoint(5, bounds.height() + 5), badge);
    painter.restore();
}
