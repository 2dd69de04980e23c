/*
 * Shows a bubble as a top-level tool-tip window, so its positions are global screen coordinates.
 * showAt computes the place through placement, keeps the arrow offset and moves the window;
 * paintEvent later uses that offset to draw the arrow. Entering and leaving are passed on as
 * signals, so the owner can decide when to hide it.
 */
#include "GFancyPopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

GFancyPopup::GFancyPopup(QWidget* parent) : QWidget(parent, Qt::ToolTip), m_anchor(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_pen = QPen(palette().color(QPalette::Shadow));
    m_brush = QBrush(palette().color(QPalette::Base), Qt::SolidPattern);
    // The top margin leaves room for the arrow, which is painted between y 3 and 11.
    setContentsMargins(0, 10, 0, 10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentWidget = new QWidget(this);
    layout->addWidget(m_contentWidget);
}

void GFancyPopup::setContentLayout(QLayout* layout)
{
    m_contentWidget->setLayout(layout);
}

void GFancyPopup::setBrush(const QBrush& brush)
{
    m_brush = brush;
}

void GFancyPopup::setPen(const QPen& pen)
{
    m_pen = pen;
}

// Centres the pop-up under the anchor, then shifts it back inside the screen. With an anchor at x
// 1800 and 40 wide, a pop-up 200 wide and a right edge of 1919, x is 1720 and the offset 1920 -
// 1919 + 10 = 11. The pop-up goes to 1709 and its arrow to 1709 + 100 + 11 = 1820, the anchor's
// centre.
GFancyPopup::Placement GFancyPopup::placement(QPoint anchorTopLeft, QSize anchorSize, QSize popupSize, const QRect& screen)
{
    const int x = anchorTopLeft.x() + anchorSize.width() / 2 - popupSize.width() / 2;
    const int y = anchorTopLeft.y() + anchorSize.height() + 3;
    int arrowOffset = 0;
    if (x + popupSize.width() > screen.right())
        arrowOffset = x + popupSize.width() - screen.right() + 10;
    else if (x < screen.left())
        arrowOffset = x - screen.left() - 10;
    return {QPoint(x - arrowOffset, y), arrowOffset};
}

void GFancyPopup::showAt(QPoint anchorTopLeft, QSize anchorSize)
{
    // Showing first lets the layout settle the size that placement needs below.
    show();
    QScreen* screen = QGuiApplication::screenAt(anchorTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const Placement place = placement(anchorTopLeft, anchorSize, size(), available);
    m_arrowOffset = place.arrowOffset;
    move(place.position);
}

void GFancyPopup::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit enterWidget();
}

void GFancyPopup::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit leaveWidget();
}

void GFancyPopup::paintEvent(QPaintEvent* event)
{
    const QRectF r(0, 0, width(), height());
    {
        QPainter painter(this);
        painter.translate(0.5, 0.5);
        QPainterPath path;
        // The outline runs counter-clockwise from the top left; arcTo joins the one-pixel corner
        // arcs with straight lines, which form the sides.
        path.arcMoveTo(QRectF(r.x(), 0, 1, 1), 90);
        path.arcTo(QRectF(r.x(), 0, 1, 1), 90, 90);
        const int bottom = int(r.height() - 1 + r.y()) - 1;
        path.arcTo(QRectF(r.x(), bottom, 1, 1), 180, 90);
        const int right = int(r.width() - 1 + r.x()) - 1;
        path.arcTo(QRectF(right, bottom, 1, 1), 270, 90);
        path.arcTo(QRectF(right, 0, 1, 1), 0, 90);
        path.closeSubpath();
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.drawPath(path);
        // The offset undoes the shift made in placement, so the tip stays under the anchor's
        // centre.
        const int a = int(r.x() + m_arrowOffset + r.width() * 0.5);
        painter.setPen(QPalette().color(QPalette::Dark));
        painter.drawLine(a, 3, a - 8, 11);
        painter.drawLine(a, 3, a + 8, 11);
    }
    QWidget::paintEvent(event);
}
