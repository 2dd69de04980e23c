#include "ToolTipOnEnter.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

ToolTipOnEnter::ToolTipOnEnter(QObject* parent) : QObject(parent) {}

ToolTipOnEnter::~ToolTipOnEnter() = default;

bool ToolTipOnEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            QToolTip::showText(QCursor::pos(), widget->toolTip(), widget, QRect(), -1);
    }
    return QObject::eventFilter(watched, event);
}
