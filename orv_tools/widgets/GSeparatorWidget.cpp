/*
 * Paints a horizontal rule from two gradients, one per pixel row, that span the current width, so
 * the fades stretch with the widget.
 */
#include "GSeparatorWidget.h"

#include <QLinearGradient>
#include <QPainter>

GSeparatorWidget::GSeparatorWidget(QWidget* parent) : QWidget(parent)
{
    // Together with the hinted minimum height of 2, this holds the rule at two pixels in a layout.
    setMaximumHeight(2);
}

QSize GSeparatorWidget::minimumSizeHint() const
{
    return QSize(1, 2);
}

void GSeparatorWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    if (w <= 0)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    QLinearGradient dark(0, 0, w, 0);
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    // The line is strongest in the middle: at x = 100 for a width of 200.
    dark.setColorAt(0.5, QColor(0, 0, 0, 196));
    dark.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, w, 1), dark);
    QLinearGradient light(0, 0, w, 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.5, QColor(255, 255, 255, 196));
    light.setColorAt(1, QColor(255, 255, 255, 255));
    painter.fillRect(QRect(0, 1, w, 1), light);
}
