#include "ToolTipIgnore.h"

#include <QEvent>

ToolTipIgnore::ToolTipIgnore(QObject* parent) : QObject(parent) {}

ToolTipIgnore::~ToolTipIgnore() = default;

bool ToolTipIgnore::eventFilter(QObject*, QEvent* event)
{
    return event->type() == QEvent::ToolTip;
}
