#pragma once

#include <QBrush>
#include <QPen>
#include <QPointer>
#include <QWidget>

class QLayout;

// A bubble below an anchor widget with an arrow pointing at the anchor's centre. It keeps
// 10 pixels from a screen edge it would cross, and moves its arrow by the same amount.
class GFancyPopup : public QWidget
{
    Q_OBJECT
public:
    struct Placement
    {
        QPoint position;
        int arrowOffset = 0;
    };

    explicit GFancyPopup(QWidget* parent);

    QWidget* contentWidget() const { return m_contentWidget; }
    void setContentLayout(QLayout* layout);
    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);
    int arrowOffset() const { return m_arrowOffset; }

    // Shows the pop-up below the anchor, on the screen holding the anchor's top-left corner
    // or, when none does, on the primary screen.
    void showAt(QPoint anchorTopLeft, QSize anchorSize);
    // screen: the available geometry of that screen.
    static Placement placement(QPoint anchorTopLeft, QSize anchorSize, QSize popupSize, const QRect& screen);

signals:
    void enterWidget();
    void leaveWidget();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QWidget* m_contentWidget;
    int m_arrowOffset = 0;
    QBrush m_brush;
    QPen m_pen;
};
