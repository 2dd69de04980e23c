#pragma once

#include <QList>
#include <QObject>

class GDeleteLater;

// Deletes handed-in objects on a following pass of its thread's event loop, in the order
// they were handed in. One per process, created on first use and never destroyed.
class GDeleter : public QObject
{
    Q_OBJECT
public:
    static GDeleter* instance();

    // Takes ownership; the first object of a batch schedules the pass.
    void enqueue(GDeleteLater* object);
    // Takes every occurrence of the object off both lists.
    void remove(GDeleteLater* object);

public slots:
    void runDeletion();

private:
    GDeleter() = default;

    QList<GDeleteLater*> m_pending;
    QList<GDeleteLater*> m_inDeletion;
};
