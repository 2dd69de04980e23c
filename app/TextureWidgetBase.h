#pragma once

#include <QMouseEvent>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>

class DragDropHelper;
class QPainter;

// A texture tile: a 256 x 256 image area with a title and a subtitle below it, a background
// and a frame that light up under the mouse. Takes dropped image files (suffixes in any case)
// and reports a left click. The frame is drawn in whole device pixels so it stays sharp at
// fractional device pixel ratios.
class TextureWidgetBase : public QWidget
{
    Q_OBJECT

public:
    static constexpr int imageSide = 256;

    explicit TextureWidgetBase(QWidget* parent);
    ~TextureWidgetBase() override;

    // Asked at every paint.
    void setPaletteProvider(const std::function<QPalette()>& provider);
    void setTexts(const QString& title, const QString& subtitle, const QString& toolTip);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isHovered() const { return m_hovered; }

signals:
    void clicked(QMouseEvent* event);
    void filesDropped(QStringList files);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Draws the image area (0, 0, 256, 256).
    virtual void paintContent(QPainter& painter, bool hovered) = 0;

private:
    void paintFrame(QPainter& painter, const QColor& color);

    QString m_title;
    QString m_subtitle;
    DragDropHelper* m_dropHelper;
    bool m_hovered = false;
    std::function<QPalette()> m_paletteProvider;
};
