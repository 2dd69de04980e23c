/*
 * Queues objects for deletion by a zero timer; an object enqueued by a destructor during a pass
 * waits for the next one.
 */
#include "GDeleter.h"

#include "GDeleteLater.h"

#include <QTimer>

GDeleter* GDeleter::instance()
{
    static GDeleter* const deleter = new GDeleter;
    return deleter;
}

void GDeleter::enqueue(GDeleteLater* object)
{
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, SLOT(runDeletion()));
    m_pending.append(object);
}

void GDeleter::remove(GDeleteLater* object)
{
    m_inDeletion.removeAll(object);
    m_pending.removeAll(object);
}

void GDeleter::runDeletion()
{
    m_inDeletion = m_pending;
    m_pending.clear();
    while (!m_inDeletion.isEmpty()) {
        // Taken off before the delete, since the destructor calls remove().
        GDeleteLater* object = m_inDeletion.takeFirst();
        delete object;
    }
}
