/*
 * Records which observer watches which observable and passes changes on. Adding writes the
 * registration set and both tables, while removing touches the set alone, so a table entry means
 * nothing until isRegistered confirms it. Outside a bulk, notify delivers at once; inside, it
 * queues, and the outermost endBulk sends the queue out through the same deliver step. Notices of
 * destruction bypass the queue.
 */
#include "ChangeManager.h"

#include "Observable.h"
#include "Observer.h"

#include <GLogStream.h>

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <typeinfo>

// Appends even when the observable is already a member: the repeated entry marks its latest
// change, and compact drops the older ones.
void ChangeManager::PendingSet::insert(Observable* observable)
{
    m_order.append(observable);
    m_members.insert(observable);
}

void ChangeManager::PendingSet::remove(Observable* observable)
{
    m_members.remove(observable);
}

// Walks the log from newest to oldest, keeps the first sighting of each member and then reverses
// the result. After inserts of A, B, A the walk keeps A, B, and the final order is B, A.
void ChangeManager::PendingSet::compact()
{
    QSet<Observable*> kept;
    QList<Observable*> newestFirst;
    newestFirst.reserve(m_members.size());
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        if (m_members.contains(*it) && !kept.contains(*it)) {
            kept.insert(*it);
            newestFirst.append(*it);
        }
    }
    std::reverse(newestFirst.begin(), newestFirst.end());
    m_order = newestFirst;
}

void ChangeManager::PendingSet::clear()
{
    m_order.clear();
    m_members.clear();
}

ChangeManager::ChangeManager() = default;

ChangeManager::~ChangeManager() = default;

ChangeManager* ChangeManager::instance()
{
    static ChangeManager manager;
    return &manager;
}

// Assigns an empty manager over the existing one, so pointers from instance() stay valid while
// registrations, queue and bulk depth are dropped.
void ChangeManager::reset()
{
    *instance() = ChangeManager();
}

// A registered pair is not entered twice. A pair that was removed and is added again gets a second
// table entry beside the old one, and both then count as registered; deliver allows for this.
void ChangeManager::addObserver(Observer* observer, Observable* observable)
{
    const Registration registration(observer, observable);
    if (m_registrations.contains(registration))
        return;
    m_observersOf.insert(observable, observer);
    m_observedBy.insert(observer, observable);
    m_registrations.insert(registration);
}

void ChangeManager::removeObserver(Observer* observer, Observable* observable)
{
    m_registrations.remove(Registration(observer, observable));
    // The table entries stay behind; this counter tells endBulk when enough have gathered to be
    // worth cleaning up.
    ++m_deletedEntries;
}

void ChangeManager::removeAllObservers(Observable* observable)
{
    const QList<Observer*> observers = m_observersOf.values(observable);
    for (Observer* observer : observers)
        removeObserver(observer, observable);
}

void ChangeManager::observerDeleted(Observer* observer)
{
    const QList<Observable*> observables = m_observedBy.values(observer);
    for (Observable* observable : observables)
        removeObserver(observer, observable);
}

// The notice goes out first, because deliver would find nobody to call once the registrations are
// removed.
void ChangeManager::observableDeleted(Observable* observable)
{
    notifyDestroyed(observable);
    removeAllObservers(observable);
}

void ChangeManager::notify(Observable* observable)
{
    if (m_bulkDepth != 0) {
        m_pending.insert(observable);
        return;
    }
    deliver(observable, false);
}

void ChangeManager::notifyDestroyed(Observable* observable)
{
    // Without this, endBulk would later call notify with a pointer to a destroyed object.
    m_pending.remove(observable);
    deliver(observable, true);
}

void ChangeManager::deliver(Observable* observable, bool destroyed)
{
    // Handlers may register, unregister or destroy observers: walk a snapshot and ask the
    // registration set before each call.
    QVarLengthArray<Observer*, 8> snapshot;
    // Entries with equal keys lie next to each other in a QMultiHash, so the walk ends at the
    // first different key.
    for (auto it = m_observersOf.constFind(observable); it != m_observersOf.cend() && it.key() == observable; ++it)
        snapshot.append(it.value());

    // Keeps an observer with two table entries for this observable from being called twice.
    QSet<Observer*> called;
    for (Observer* observer : snapshot) {
        if (!isRegistered(observer, observable) || called.contains(observer))
            continue;
        // Skipping covers changes only; an observer must still hear of a destruction, or it could
        // keep a dangling pointer.
        if (!destroyed && m_skippedObservers.contains(observer))
            continue;
        if (destroyed)
            observer->observableDestroyed(observable);
        else
            observer->observableChanged(observable);
        called.insert(observer);
    }
}

void ChangeManager::beginBulk()
{
    ++m_bulkDepth;
}

void ChangeManager::endBulk()
{
    // Runs at the end of nested bulks too, once more than 10000 removals have been counted.
    if (m_deletedEntries > CompactionThreshold)
        compactTables();
    // The depth must drop before the queue is sent, or notify would put each observable back into
    // it. Changes made by handlers during the loop are therefore delivered at once.
    --m_bulkDepth;
    if (m_bulkDepth != 0)
        return;
    m_pending.compact();
    const QList<Observable*> order = m_pending.order();
    for (Observable* observable : order) {
        // An earlier handler may have destroyed this observable; that took it out of the members,
        // but not out of the copied order.
        if (m_pending.contains(observable))
            notify(observable);
    }
    m_pending.clear();
    // The skips are cleared last because deliver consults them throughout the loop.
    m_skippedObservers.clear();
}

// With nothing queued the call has no effect, so no skip is left behind to swallow a later notice.
// Otherwise it holds until the outermost bulk ends.
void ChangeManager::skipPendingNotifications(Observer* observer)
{
    if (!m_pending.isEmpty())
        m_skippedObservers.insert(observer);
}

// Drops entries whose pair is no longer registered from both tables. Since erase returns the next
// entry, the loops advance only past those they keep.
void ChangeManager::compactTables()
{
    for (auto it = m_observedBy.begin(); it != m_observedBy.end();) {
        if (isRegistered(it.key(), it.value()))
            ++it;
        else
            it = m_observedBy.erase(it);
    }
    for (auto it = m_observersOf.begin(); it != m_observersOf.end();) {
        if (isRegistered(it.value(), it.key()))
            ++it;
        else
            it = m_observersOf.erase(it);
    }
    m_deletedEntries = 0;
}

namespace {

const int thresholds[] = {2, 10, 1000, 10000, 50000, 100000};
constexpr int largeCount = 100;

// One half of the statistics: keys against their chains, counting live and stale entries.
template <typename Key, typename Value, typename IsLive>
void dumpTable(const QSet<Key*>& keys, const QMultiHash<Key*, Value*>& table, IsLive isLive,
               const char* plural, const char* otherPlural, const char* largeLabel)
{
    int counts[std::size(thresholds)] = {};
    int staleSum = 0;
    QSet<QString> largeNames;
    for (Key* key : keys) {
        int live = 0;
        for (auto it = table.constFind(key); it != table.cend() && it.key() == key; ++it) {
            if (isLive(key, it.value()))
                ++live;
            else
                ++staleSum;
        }
        // The counts are cumulative: a key with 12 live entries counts for both 2 and 10.
        for (std::size_t i = 0; i < std::size(thresholds); ++i) {
            if (live >= thresholds[i])
                ++counts[i];
        }
        // Names go into a set, so a class with many large objects is listed once.
        if (live >= largeCount)
            largeNames.insert(QString::fromLatin1(typeid(*key).name()));
    }
    gWarningAs("ChangeManager") << int(keys.size()) << plural;
    for (std::size_t i = 0; i < std::size(thresholds); ++i)
        gWarningAs("ChangeManager") << counts[i] << plural << "with at least" << thresholds[i] << otherPlural;
    const QStringList names(largeNames.cbegin(), largeNames.cend());
    gWarningAs("ChangeManager") << largeLabel << names.join(QStringLiteral(", ")); // the stream quotes texts
    gWarningAs("ChangeManager") << "deleted entries:" << staleSum;
}

} // namespace

// The keys come from the registration set and not from the tables, so typeid is not applied to
// objects known only from stale entries.
void ChangeManager::dumpStatistics() const
{
    QSet<Observer*> observers;
    QSet<Observable*> observables;
    for (const Registration& registration : m_registrations) {
        observers.insert(registration.first);
        observables.insert(registration.second);
    }
    dumpTable(observables, m_observersOf,
              [this](Observable* observable, Observer* observer) { return isRegistered(observer, observable); },
              "observables", "observers", "large observables:");
    dumpTable(observers, m_observedBy,
              [this](Observer* observer, Observable* observable) { return isRegistered(observer, observable); },
              "observers", "observables", "large observers:");
    gWarningAs("ChangeManager");
}
