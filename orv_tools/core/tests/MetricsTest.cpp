#include "Metrics.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Received
{
    QString event;
    QJsonObject properties;
    QThread* thread;
};

// A fresh instance per test whose delivered events are recorded with the thread they arrived on.
class MetricsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Metrics::initialize();
        Metrics::setSubmitObserver([this](const QString& event, const QJsonObject& properties) {
            m_received.append({event, properties, QThread::currentThread()});
        });
    }
    void TearDown() override
    {
        Metrics::setSubmitObserver({});
        Metrics::shutdown();
    }

    // Reports events numbered 0..count-1 from a thread of its own and waits for it.
    static void trackFromWorker(int count)
    {
        QThread* worker = QThread::create([count] {
            for (int i = 0; i < count; ++i)
                Metrics::trackEvent(QStringLiteral("worker event"), {{QStringLiteral("n"), i}});
        });
        worker->start();
        worker->wait();
        delete worker;
    }
    static void deliverQueued() { QCoreApplication::processEvents(); }

    QList<Received> m_received;
};

TEST_F(MetricsTest, WorkerEventsArriveOnTheGuiThreadInOrder)
{
    Metrics::instance()->setTrackingEnabled(true);
    trackFromWorker(50);
    EXPECT_TRUE(m_received.isEmpty()) << "delivered before the GUI thread ran its queue";
    deliverQueued();
    ASSERT_EQ(m_received.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(m_received[i].event, QStringLiteral("worker event"));
        EXPECT_EQ(m_received[i].properties.value(QStringLiteral("n")).toInt(), i);
        EXPECT_EQ(m_received[i].thread, QCoreApplication::instance()->thread());
    }
}

TEST_F(MetricsTest, PropertiesBecomeJsonValues)
{
    Metrics::instance()->setTrackingEnabled(true);
    Metrics::trackEvent(QStringLiteral("e"), {{QStringLiteral("text"), QStringLiteral("png")},
                                              {QStringLiteral("int"), 2048},
                                              {QStringLiteral("double"), 0.5},
                                              {QStringLiteral("flag"), true}});
    ASSERT_EQ(m_received.size(), 1);
    const QJsonObject p = m_received.first().properties;
    EXPECT_TRUE(p.value(QStringLiteral("text")).isString());
    EXPECT_EQ(p.value(QStringLiteral("int")).toInt(), 2048);
    EXPECT_EQ(p.value(QStringLiteral("double")).toDouble(), 0.5);
    EXPECT_TRUE(p.value(QStringLiteral("flag")).isBool());
}

TEST_F(MetricsTest, DecisionDecidesTheFateOfEvents)
{
    const struct {
        const char* name;
        QList<int> decisions; // 1 on, 0 off, applied after the first event
        int delivered;
    } cases[] = {
        {"undecided holds", {}, 0},
        {"switching on delivers the held event and the next", {1}, 2},
        {"switching off drops the held event and the next", {0}, 0},
        {"off then on delivers only the next", {0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Metrics::shutdown();
        Metrics::initialize();
        m_received.clear();
        trackFromWorker(1);
        deliverQueued();
        for (int on : c.decisions)
            Metrics::instance()->setTrackingEnabled(on == 1);
        trackFromWorker(1);
        deliverQueued();
        EXPECT_EQ(m_received.size(), c.delivered);
    }
}

TEST_F(MetricsTest, NoEventIsDeliveredWhileOff)
{
    Metrics::instance()->setTrackingEnabled(false);
    trackFromWorker(20);
    Metrics::trackEvent(QStringLiteral("gui event"), {});
    deliverQueued();
    EXPECT_TRUE(m_received.isEmpty());
}

TEST_F(MetricsTest, HeldEventsAreBounded)
{
    for (int i = 0; i < Metrics::MaxHeldEvents + 5; ++i)
        Metrics::trackEvent(QStringLiteral("e"), {{QStringLiteral("n"), i}});
    Metrics::instance()->setTrackingEnabled(true);
    ASSERT_EQ(m_received.size(), Metrics::MaxHeldEvents);
    EXPECT_EQ(m_received.first().properties.value(QStringLiteral("n")).toInt(), 0);
}

TEST(MetricsWithoutInstance, TrackingDoesNothing)
{
    ASSERT_EQ(Metrics::instance(), nullptr);
    bool called = false;
    Metrics::setSubmitObserver([&called](const QString&, const QJsonObject&) { called = true; });
    Metrics::trackEvent(QStringLiteral("e"), {});
    QCoreApplication::processEvents();
    Metrics::setSubmitObserver({});
    EXPECT_FALSE(called);
}

} // namespace
