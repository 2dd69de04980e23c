/*
 * Keeps one icon and repaints the widget whenever a new one is set.
 */
#include "GIconWidget.h"

#include <QPainter>

GIconWidget::GIconWidget(QWidget* parent) : QWidget(parent) {}

void GIconWidget::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void GIconWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // QIcon may return a pixmap smaller than requested; drawing into rect() stretches it to fill
    // the widget.
    painter.drawPixmap(rect(), m_icon.pixmap(size(), QIcon::Normal, QIcon::Off));
}
