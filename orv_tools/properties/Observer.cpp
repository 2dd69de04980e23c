/*
 * Tells ChangeManager when an observer dies, and gives both notices empty handlers so that
 * subclasses override just what they need.
 */
#include "Observer.h"

#include "ChangeManager.h"

Observer::~Observer()
{
    ChangeManager::instance()->observerDeleted(this);
}

void Observer::observableChanged(Observable*) {}

void Observer::observableDestroyed(Observable*) {}

void Observer::skipPendingNotifications()
{
    ChangeManager::instance()->skipPendingNotifications(this);
}
