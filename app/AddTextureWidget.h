#pragma once

#include "TextureWidgetBase.h"

#include <QIcon>

// The last tile of the texture grid: an add icon on a background that shows only under the
// mouse. A click or dropped images start adding textures.
class AddTextureWidget : public TextureWidgetBase
{
public:
    explicit AddTextureWidget(QWidget* parent);

protected:
    void paintContent(QPainter& painter, bool hovered) override;

private:
    QIcon m_addIcon;
};
