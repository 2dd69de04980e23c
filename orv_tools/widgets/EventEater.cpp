/*
 * Filters out the event types chosen at construction.
 */
#include "EventEater.h"

#include <QEvent>

// Does not install the filter: the caller does that on the watched object.
EventEater::EventEater(QObject* parent, bool eatWheel, bool eatShortcutOverride)
    : QObject(parent), m_eatWheel(eatWheel), m_eatShortcutOverride(eatShortcutOverride)
{
}

EventEater::~EventEater() = default;

bool EventEater::eventFilter(QObject* watched, QEvent* event)
{
    if ((m_eatWheel && event->type() == QEvent::Wheel) || (m_eatShortcutOverride && event->type() == QEvent::ShortcutOverride)) {
        event->ignore();
        // Stops delivery to the watched object itself.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
