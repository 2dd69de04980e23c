/*
 * Draws an SVG file into an off-screen picture, then assigns that picture to the object's own
 * QPixmap base.
 */
#include "GSvgPixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

GSvgPixmap::GSvgPixmap(const QString& path)
{
    QSvgRenderer renderer(path);
    render(renderer, renderer.defaultSize());
}

GSvgPixmap::GSvgPixmap(const QString& path, const QSize& size)
{
    QSvgRenderer renderer(path);
    render(renderer, size);
}

GSvgPixmap::~GSvgPixmap() = default;

void GSvgPixmap::render(QSvgRenderer& renderer, const QSize& size)
{
    if (!size.isValid())
        return;
    const qreal ratio = qApp->devicePixelRatio();
    // Device pixels: 10x10 at ratio 1.5 gives a 15x15 picture, which still lays out as 10x10 once
    // the ratio is set.
    const QSize pixels(int(std::round(size.width() * ratio)), int(std::round(size.height() * ratio)));
    QPixmap picture(pixels);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is assigned.
        QPainter painter(&picture);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter);
    }
    picture.setDevicePixelRatio(ratio);
    QPixmap::operator=(picture);
}
