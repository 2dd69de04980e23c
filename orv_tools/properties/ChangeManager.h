#pragma once

#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QSet>

class Observable;
class Observer;

// The process-wide registry of observers and dispatcher of change notices. Registrations live
// in one authoritative set; the two look-up tables are cleaned lazily, so unregistering is a
// single set removal. During bulk operations notices are queued and delivered once at the end.
// GUI thread only.
class ChangeManager
{
public:
    // Observables whose notices are held back, in the order of their latest change.
    class PendingSet
    {
    public:
        void insert(Observable* observable);
        void remove(Observable* observable);
        bool isEmpty() const { return m_members.isEmpty(); }
        bool contains(Observable* observable) const { return m_members.contains(observable); }
        void compact();
        void clear();
        QList<Observable*> order() const { return m_order; }

    private:
        // Append-only log; an entry counts only while its observable is a member.
        QList<Observable*> m_order;
        QSet<Observable*> m_members;
    };

    ChangeManager();
    ChangeManager(const ChangeManager&) = default;
    ChangeManager& operator=(const ChangeManager&) = default;
    virtual ~ChangeManager();

    static ChangeManager* instance();
    static void reset();

    void addObserver(Observer* observer, Observable* observable);
    void removeObserver(Observer* observer, Observable* observable);
    void removeAllObservers(Observable* observable);
    void observerDeleted(Observer* observer);
    void observableDeleted(Observable* observable);
    void notify(Observable* observable);
    void notifyDestroyed(Observable* observable);
    void beginBulk();
    void endBulk();
    void skipPendingNotifications(Observer* observer);
    void compactTables();
    void dumpStatistics() const;

    int bulkDepth() const { return m_bulkDepth; }
    int deletedEntries() const { return m_deletedEntries; }
    int tableEntries() const { return int(m_observersOf.size() + m_observedBy.size()); }

private:
    using Registration = QPair<Observer*, Observable*>;

    bool isRegistered(Observer* observer, Observable* observable) const
    {
        return m_registrations.contains(Registration(observer, observable));
    }
    void deliver(Observable* observable, bool destroyed);

    static constexpr int CompactionThreshold = 10000;

    QMultiHash<Observable*, Observer*> m_observersOf;
    QMultiHash<Observer*, Observable*> m_observedBy;
    QSet<Registration> m_registrations;
    int m_deletedEntries = 0;
    int m_bulkDepth = 0;
    PendingSet m_pending;
    QSet<Observer*> m_skippedObservers;
};
