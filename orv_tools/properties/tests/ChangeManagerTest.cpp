/*
 * Checks in which order, how often and when ChangeManager delivers notices to observers.
 * Observables and observers register with each other, and each recording observer appends lines
 * such as "A:changed:x" to one shared log, which the tests compare as a whole. Several tests
 * destroy an object or make another change from inside a notice. Others put changes in a bulk
 * operation, where notices wait for the outermost end, and look at the table's bookkeeping.
 */
#include "ChangeManager.h"
#include "RecordingObserver.h"

#include <gtest/gtest.h>

#include <QHash>

#include <memory>

namespace {

// Names outlive their observables: destruction notices arrive when only the base is left.
QHash<Observable*, QString> s_names;

class NamedObservable : public Observable
{
public:
    // Entries are never removed from the map; an observable created later at the same address
    // overwrites the old name.
    explicit NamedObservable(const QString& name) { s_names.insert(this, name); }
};

class ChangeManagerTest : public ::testing::Test
{
protected:
    // The manager is one shared instance, so it is reset on both sides of a test to keep
    // registrations and counts from leaking into the next.
    void SetUp() override { ChangeManager::reset(); }
    void TearDown() override { ChangeManager::reset(); }

    std::unique_ptr<RecordingObserver> observer(const QString& name)
    {
        auto result = std::make_unique<RecordingObserver>(&log, name);
        // Looks the name up by address alone, which still works while the observable is being
        // destroyed.
        result->nameOf = [](Observable* o) { return s_names.value(o); };
        return result;
    }

    ChangeManager* manager() { return ChangeManager::instance(); }

    QStringList log;
};

TEST_F(ChangeManagerTest, deliversNewestRegistrationFirstAndOnlyOncePerObserver)
{
    NamedObservable x("x");
    auto a = observer("A"), b = observer("B"), c = observer("C");
    x.addObserver(a.get());
    x.addObserver(b.get());
    x.addObserver(c.get());
    x.addObserver(b.get()); // already registered: no second entry
    x.changed();
    EXPECT_EQ(log, QStringList({"C:changed:x", "B:changed:x", "A:changed:x"}));

    // Re-registration moves A to the front, and its stale entry does not call it twice.
    log.clear();
    x.removeObserver(a.get());
    x.addObserver(a.get());
    x.changed();
    EXPECT_EQ(log, QStringList({"A:changed:x", "C:changed:x", "B:changed:x"}));
}

TEST_F(ChangeManagerTest, unobservedValuesNeverReachTheManager)
{
    NamedObservable x("x");
    x.changed();
    EXPECT_FALSE(x.hasObservers());
    // A change without any registration must not even create a table entry.
    EXPECT_EQ(manager()->tableEntries(), 0);

    auto a = observer("A");
    x.addObserver(a.get());
    x.removeObserver(a.get());
    EXPECT_TRUE(x.hasObservers()); // the flag is never cleared
    x.changed();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ChangeManagerTest, observerDestroyedDuringDeliveryIsNotCalled)
{
    NamedObservable x("x");
    auto a = observer("A");
    auto b = observer("B");
    x.addObserver(a.get());
    x.addObserver(b.get()); // called first
    // B registered last and is called first, so A is gone before its turn in the same delivery.
    b->onChanged = [&](Observable*) { a.reset(); };
    x.changed();
    EXPECT_EQ(log, QStringList({"B:changed:x"}));
}

TEST_F(ChangeManagerTest, observableDestroyedInItsOwnNoticeTellsEveryObserverOnce)
{
    auto x = std::make_unique<NamedObservable>("x");
    auto a = observer("A"), b = observer("B");
    x->addObserver(a.get());
    x->addObserver(b.get());
    // Destroying x cuts the running delivery short: A gets no change notice, only the destruction
    // notice that goes to both observers.
    b->onChanged = [&](Observable*) { x.reset(); };
    x->changed();
    EXPECT_EQ(log, QStringList({"B:changed:x", "B:destroyed:x", "A:destroyed:x"}));
}

TEST_F(ChangeManagerTest, bulkDeliversEachChangedObservableOnceInOrderOfLastChange)
{
    NamedObservable x("x"), y("y");
    auto a = observer("A");
    x.addObserver(a.get());
    y.addObserver(a.get());
    manager()->beginBulk();
    // The changes run x, y, x, y, x across both levels. The last change of y comes before the last
    // one of x, so y is delivered first, and each once.
    x.changed();
    y.changed();
    x.changed();
    manager()->beginBulk();
    y.changed();
    x.changed();
    manager()->endBulk(); // inner end delivers nothing
    EXPECT_TRUE(log.isEmpty());
    manager()->endBulk();
    EXPECT_EQ(log, QStringList({"A:changed:y", "A:changed:x"}));
}

TEST_F(ChangeManagerTest, observableDestroyedInBulkGetsOnlyItsDestructionNoticeAtOnce)
{
    auto x = std::make_unique<NamedObservable>("x");
    auto a = observer("A");
    x->addObserver(a.get());
    manager()->beginBulk();
    x->changed();
    // Destruction does not wait for the end of the bulk operation, and the pending change of x is
    // dropped with it.
    x.reset();
    EXPECT_EQ(log, QStringList({"A:destroyed:x"}));
    manager()->endBulk();
    EXPECT_EQ(log, QStringList({"A:destroyed:x"}));
}

TEST_F(ChangeManagerTest, skippedObserverMissesTheFlushButNotDestructions)
{
    NamedObservable x("x");
    auto a = observer("A"), b = observer("B");
    x.addObserver(a.get());
    x.addObserver(b.get());

    a->skipPendingNotifications(); // nothing pending: no effect
    manager()->beginBulk();
    x.changed();
    // Now a change is pending, so the skip takes effect and only B hears of it at the end.
    a->skipPendingNotifications();
    manager()->endBulk();
    EXPECT_EQ(log, QStringList({"B:changed:x"}));

    log.clear();
    x.changed(); // the skip ended with the bulk operation
    EXPECT_EQ(log, QStringList({"B:changed:x", "A:changed:x"}));
}

TEST_F(ChangeManagerTest, changeDuringFlushIsDeliveredAtOnceAndAgainWhenReached)
{
    NamedObservable x("x"), y("y");
    auto a = observer("A"), b = observer("B");
    x.addObserver(a.get());
    y.addObserver(b.get());
    // The flush reaches x first; its notice changes y, which B hears at once. The pending entry of
    // y is still delivered afterwards, hence two lines for B.
    a->onChanged = [&](Observable*) { y.changed(); };
    manager()->beginBulk();
    x.changed();
    y.changed();
    manager()->endBulk();
    EXPECT_EQ(log, QStringList({"A:changed:x", "B:changed:y", "B:changed:y"}));
}

TEST_F(ChangeManagerTest, compactsStaleEntriesOnlyAfterMoreThanTenThousandRemovals)
{
    NamedObservable x("x"), y("y");
    auto a = observer("A");
    for (int i = 0; i < 5000; ++i) {
        y.addObserver(a.get());
        y.removeObserver(a.get());
    }
    // Removing an observer that is no longer registered counts as well, so 5000 real and 5000
    // empty removals make 10000. That is exactly the limit, and the bulk end leaves the table
    // alone.
    for (int i = 0; i < 5000; ++i)
        y.removeObserver(a.get());
    EXPECT_EQ(manager()->deletedEntries(), 10000);
    manager()->beginBulk();
    manager()->endBulk();
    EXPECT_EQ(manager()->deletedEntries(), 10000);
    // Each registration shows up as two entries, so 5000 of them give 10000, and the single live
    // one below gives 2.
    EXPECT_EQ(manager()->tableEntries(), 10000);

    x.addObserver(a.get());
    // This is removal 10001, the first to pass the limit.
    y.removeObserver(a.get());
    manager()->beginBulk();
    manager()->beginBulk();
    manager()->endBulk(); // nested ends compact too
    EXPECT_EQ(manager()->deletedEntries(), 0);
    EXPECT_EQ(manager()->tableEntries(), 2); // the live registration stays
    manager()->endBulk();
    x.changed();
    EXPECT_EQ(log, QStringList({"A:changed:x"}));
}

TEST_F(ChangeManagerTest, observerDestructionUnregistersWithoutNotices)
{
    NamedObservable x("x");
    auto a = observer("A");
    x.addObserver(a.get());
    a.reset();
    x.changed();
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
