#include "TextureTilePalettes.h"

#include "Theme.h"

#include <QGuiApplication>

namespace {

QPalette tilePalette(const QColor& background, const QColor& hoverBackground)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::AlternateBase, hoverBackground);
    palette.setColor(QPalette::Dark, QColor(themeBorderColor));
    palette.setColor(QPalette::Highlight, themeIsDark ? QColor(Qt::darkYellow) : QColor(Qt::yellow));
    return palette;
}

} // namespace

QPalette TextureTilePalettes::addTile()
{
    return tilePalette(Qt::transparent, themeIsDark ? QColor(32, 32, 32) : QColor(240, 240, 240));
}

QPalette TextureTilePalettes::customTexture()
{
    return themeIsDark ? tilePalette(QColor(80, 80, 0), QColor(110, 110, 0))
                       : tilePalette(QColor(255, 255, 220), QColor(255, 255, 196));
}

QPalette TextureTilePalettes::modelTexture()
{
    const QColor background = themeIsDark ? QColor(Qt::black) : QColor(Qt::white);
    return tilePalette(background, background);
}
