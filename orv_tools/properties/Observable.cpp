/*
 * Forwards registrations, changes and destruction to the ChangeManager singleton. The flag set by
 * addObserver decides whether changed and the destructor go there at all.
 */
#include "Observable.h"

#include "ChangeManager.h"

Observable::Observable() = default;

Observable::~Observable()
{
    // The derived parts are already destroyed here, so the pointer passed on no longer leads to a
    // usable value.
    if (m_hasObservers)
        ChangeManager::instance()->observableDeleted(this);
}

void Observable::changed()
{
    if (m_hasObservers)
        ChangeManager::instance()->notify(this);
}

void Observable::addObserver(Observer* observer)
{
    m_hasObservers = true;
    ChangeManager::instance()->addObserver(observer, this);
}

void Observable::removeObserver(Observer* observer)
{
    ChangeManager::instance()->removeObserver(observer, this);
}
