#include "AddTextureWidget.h"

#include "GSvgIconEngine.h"
#include "IconPaths.h"
#include "TextureTilePalettes.h"

AddTextureWidget::AddTextureWidget(QWidget* parent)
    : TextureWidgetBase(parent)
    , m_addIcon(svgIcon(addTextureIconPath))
{
    setPaletteProvider(TextureTilePalettes::addTile);
}

void AddTextureWidget::paintContent(QPainter& painter, bool)
{
    m_addIcon.paint(&painter, QRect(0, 0, imageSide, imageSide), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}
