#include "GDeleteLater.h"
#include "GDeleter.h"

#include <QCoreApplication>
#include <QStringList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QStringList deleted;

class Tracked : public GDeleteLater
{
public:
    explicit Tracked(QString name, Tracked* handInOnDeletion = nullptr)
        : m_name(std::move(name)), m_handIn(handInOnDeletion)
    {
    }
    ~Tracked() override
    {
        deleted.append(m_name);
        if (m_handIn)
            GDeleter::instance()->enqueue(m_handIn);
    }

private:
    QString m_name;
    Tracked* m_handIn;
};

// One turn of the event loop: the deletion pass scheduled so far runs, passes scheduled
// during it wait for the next turn.
void runEventLoopOnce()
{
    QCoreApplication::processEvents();
}

TEST(GDeleter, deletesOnTheNextPassInHandedInOrder)
{
    deleted.clear();
    GDeleter* deleter = GDeleter::instance();
    deleter->enqueue(new Tracked("a"));
    deleter->enqueue(new Tracked("b"));
    deleter->enqueue(new Tracked("c"));
    EXPECT_TRUE(deleted.isEmpty());
    runEventLoopOnce();
    EXPECT_EQ(deleted, QStringList({"a", "b", "c"}));
}

TEST(GDeleter, objectsHandedInTwiceOrDeletedEarlyAreDeletedOnce)
{
    deleted.clear();
    GDeleter* deleter = GDeleter::instance();
    auto* twice = new Tracked("twice");
    auto* early = new Tracked("early");
    deleter->enqueue(twice);
    deleter->enqueue(early);
    deleter->enqueue(nullptr);
    deleter->enqueue(twice);
    delete early;
    runEventLoopOnce();
    EXPECT_EQ(deleted, QStringList({"early", "twice"}));
}

TEST(GDeleter, objectHandedInDuringAPassWaitsForALaterPass)
{
    deleted.clear();
    GDeleter::instance()->enqueue(new Tracked("first", new Tracked("second")));
    runEventLoopOnce();
    EXPECT_EQ(deleted, QStringList({"first"}));
    runEventLoopOnce();
    EXPECT_EQ(deleted, QStringList({"first", "second"}));
}

TEST(GDeleter, passCanBeInvokedByName)
{
    deleted.clear();
    GDeleter::instance()->enqueue(new Tracked("named"));
    ASSERT_TRUE(QMetaObject::invokeMethod(GDeleter::instance(), "runDeletion"));
    EXPECT_EQ(deleted, QStringList({"named"}));
    runEventLoopOnce();
    EXPECT_EQ(deleted, QStringList({"named"}));
}

} // namespace
