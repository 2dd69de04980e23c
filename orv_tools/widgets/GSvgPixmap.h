#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QSvgRenderer;

// A picture drawn once from an SVG file at the highest device pixel ratio of the screens,
// as stored: no recolouring and no dark variant.
class GSvgPixmap : public QPixmap
{
public:
    // At the SVG's default size; an unreadable file gives a null pixmap.
    explicit GSvgPixmap(const QString& path);
    // At the given size in device-independent pixels; an unreadable file gives a transparent one.
    GSvgPixmap(const QString& path, const QSize& size);
    ~GSvgPixmap() override;

private:
    void render(QSvgRenderer& renderer, const QSize& size);
};
