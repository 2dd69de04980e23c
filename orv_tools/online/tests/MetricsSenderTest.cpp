/*
 * Runs the metrics sender against a local HTTPS service and checks what arrives on the wire. Each
 * test gets emptied settings and a newly initialized sender, then switches tracking and the
 * network on in the order it wants to examine, and collects the resulting requests through next().
 * The service and its request list are shared by the suite, so a running offset separates one
 * test's requests from those before it. Time comes from a variable of the fixture, which makes the
 * stamps predictable. The rules for addresses, range labels and version numbers are tested through
 * static functions, without a sender.
 */
#include "LauncherTestSupport.h"
#include "MetricsSender.h"
#include "TestService.h"

#include "LogCapture.h"
#include "QtPrinters.h"

#include <GSettings.h>
#include <Metrics.h>
#include <TestPaths.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString trackingId = QStringLiteral("12345678");
// A fixed whole second, so that the fraction of a stamp shows just the position of a message
// within that second.
const qint64 baseSecond = 1700000000;

// A fresh install per test (empty settings, a new sender with its clock under the test's
// control) against one service for the suite, whose metrics route checks every body against
// the wire schema.
class MetricsSenderTest : public testing::Test
{
protected:
    // One service start serves all tests of the fixture; a failure to start is reported by
    // SetUp(), which checks failure() before each test.
    static void SetUpTestSuite()
    {
        TestService::Route route(QStringLiteral("/p"), "");
        route.schemaFile = TestPaths::dataDir() + QStringLiteral("/metrics-message.schema.json");
        s_service = std::make_unique<TestService>(QList<TestService::Route>{route});
    }
    static void TearDownTestSuite() { s_service.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(s_service->failure(), "");
        // Emptied before initialize(), so the sender finds no user id or statistics choice left by
        // an earlier test.
        GSettings().removeAllExcept({});
        qputenv("ORV_METRICS_URL", (s_service->baseUrl() + QStringLiteral("/p")).toUtf8());
        qputenv("ORV_EXTRA_CA_CERTS", s_service->certificateFile().toUtf8());
        // The service keeps the requests of earlier tests, so this test's own ones begin at the
        // present size of the list.
        m_seen = int(s_service->requests().size());
        MetricsSender::initialize(trackingId);
        // The clock reads m_now at each call, so a test moves time by assigning to it. It captures
        // the fixture, which is why TearDown() shuts the sender down while the fixture still
        // exists.
        sender()->setClock([this] { return QDateTime::fromSecsSinceEpoch(m_now); });
    }
    void TearDown() override
    {
        MetricsSender::shutdown();
        qunsetenv("ORV_METRICS_URL");
        qunsetenv("ORV_EXTRA_CA_CERTS");
    }

    static MetricsSender* sender() { return MetricsSender::instance(); }

    // The bodies of the next count requests of this test, each checked against the wire rules,
    // in the order of their stamps: parallel connections may deliver them in any order.
    QList<QJsonObject> next(int count)
    {
        EXPECT_TRUE(s_service->waitForRequests(m_seen + count)) << "waiting for " << count;
        const QList<QJsonObject> all = s_service->requests();
        QList<QJsonObject> bodies;
        // The lower of the two limits keeps the index inside the list when the wait timed out. The
        // result may then be shorter than count, so callers that index into it assert its size
        // first.
        for (int i = m_seen; i < qMin(int(all.size()), m_seen + count); ++i) {
            const QJsonObject& request = all[i];
            EXPECT_EQ(request.value("method").toString(), "POST");
            EXPECT_EQ(request.value("path").toString(), "/p");
            EXPECT_NE(request.value("alpn").toString(), "h2");
            EXPECT_TRUE(request.value("compact").toBool()) << qPrintable(request.value("body").toString());
            EXPECT_EQ(request.value("schema_errors").toArray(), QJsonArray()) << qPrintable(request.value("body").toString());
            EXPECT_EQ(TestService::header(request, "User-Agent"), "mm-qt");
            EXPECT_EQ(TestService::header(request, "Content-Type"), "application/x-www-form-urlencoded");
            bodies.append(QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object());
        }
        m_seen += count;
        // Sorting by stamp restores the sending order because messages of one second have distinct
        // fractions. A test that moves m_now backwards between messages would get them in the
        // wrong order.
        std::stable_sort(bodies.begin(), bodies.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("ts").toDouble() < b.value("ts").toDouble();
        });
        return bodies;
    }

    // What a body is about: "opt:in", "opt:out" or the event name.
    static QString kind(const QJsonObject& body)
    {
        if (body.contains("opt"))
            return QStringLiteral("opt:") + body.value("opt").toString();
        return body.value("e").toString();
    }

    static std::unique_ptr<TestService> s_service;
    qint64 m_now = baseSecond;
    int m_seen = 0;
};

std::unique_ptr<TestService> MetricsSenderTest::s_service;

TEST_F(MetricsSenderTest, freshInstallStoresARandomIdAndStatisticsOff)
{
    GSettings settings;
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(settings.statisticsUUID()).hasMatch());
    EXPECT_EQ(sender()->userId(), settings.statisticsUUID());
    // The choice must be written out as a stored value; reading it as false alone would also pass
    // with a mere default.
    EXPECT_TRUE(settings.contains("sendStatisticsEnabled"));
    EXPECT_FALSE(settings.sendStatisticsEnabled());
    EXPECT_FALSE(sender()->isTrackingEnabled());
}

TEST_F(MetricsSenderTest, stampsCountWithinOneSecondAcrossOptAndEvents)
{
    sender()->enableNetwork();
    sender()->setTrackingEnabled(true);
    Metrics::trackEvent("a", {});
    Metrics::trackEvent("b", {});
    m_now = baseSecond + 1;
    Metrics::trackEvent("c", {});
    const QList<QJsonObject> bodies = next(4);
    ASSERT_EQ(bodies.size(), 4);
    // The opt-in message takes the bare second, "a" and "b" add one and two thousandths, and "c"
    // starts again at zero because the clock has moved to the next second. Opt messages and events
    // thus share one counter.
    const double expected[] = {1700000000.0, 1700000000.001, 1700000000.002, 1700000001.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(bodies[i].value("ts").toDouble(), expected[i]) << i;
        EXPECT_EQ(bodies[i].value("c").toString(), trackingId);
        EXPECT_EQ(bodies[i].value("u").toString(), sender()->userId());
    }
}

TEST_F(MetricsSenderTest, optMessagesOnlyOnAChangeOfState)
{
    sender()->enableNetwork();
    // Never enabled: switching off announces nothing, and events go nowhere.
    sender()->setTrackingEnabled(false);
    Metrics::trackEvent("dropped before", {});
    sender()->setTrackingEnabled(true);
    // Repeating the current state must not announce it again.
    sender()->setTrackingEnabled(true);
    Metrics::trackEvent("sent", {{"n", 1}});
    Metrics::trackEvent(QString(), {});
    sender()->setTrackingEnabled(false);
    Metrics::trackEvent("dropped after", {});
    sender()->setTrackingEnabled(true);
    const QList<QJsonObject> bodies = next(5);
    QStringList kinds;
    for (const QJsonObject& body : bodies)
        kinds << kind(body);
    // Nine calls leave five messages: the first switch-off, the repeated switch-on and the two
    // events sent while tracking is off produce nothing. The empty string is the event without a
    // name, which is still sent.
    EXPECT_EQ(kinds, QStringList({"opt:in", "sent", "", "opt:out", "opt:in"}));
    ASSERT_EQ(bodies.size(), 5);
    EXPECT_EQ(bodies[1].value("p").toObject(), QJsonObject({{"n", 1}}));
    // An event with neither name nor properties leaves out the keys "e" and "p" altogether instead
    // of sending them empty.
    EXPECT_EQ(bodies[2].keys(), QStringList({"c", "ts", "u"}));
    EXPECT_TRUE(GSettings().sendStatisticsEnabled());
}

TEST_F(MetricsSenderTest, queuedMessagesLeaveInOrderWhenTheNetworkIsEnabled)
{
    sender()->setTrackingEnabled(true);
    for (const char* name : {"one", "two", "three"})
        Metrics::trackEvent(name, {});
    sender()->enableNetwork();
    // The second call must neither resend the queue nor disturb the order of what follows.
    sender()->enableNetwork();
    Metrics::trackEvent("after", {});
    QStringList kinds;
    for (const QJsonObject& body : next(5))
        kinds << kind(body);
    EXPECT_EQ(kinds, QStringList({"opt:in", "one", "two", "three", "after"}));
    // next() has already moved m_seen past the five expected messages, so this waits 300 ms for a
    // sixth, which would be a duplicate.
    EXPECT_FALSE(s_service->waitForRequests(m_seen + 1, 300));
}

TEST_F(MetricsSenderTest, eventsFromAWorkerThreadArrive)
{
    sender()->enableNetwork();
    sender()->setTrackingEnabled(true);
    QThread* worker = QThread::create([] { Metrics::trackEvent("packer succeeded", {{"cores", 4}}); });
    worker->start();
    // The thread has ended before next() starts waiting, so the event has to outlive the thread
    // that tracked it.
    worker->wait();
    delete worker;
    const QList<QJsonObject> bodies = next(2);
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(kind(bodies[1]), "packer succeeded");
    EXPECT_EQ(bodies[1].value("p").toObject().value("cores"), QJsonValue(4));
}

TEST_F(MetricsSenderTest, startMessagesCarryTheHostFactsWithTheirJsonTypes)
{
    QCoreApplication::setApplicationVersion("1.4.7");
    GSettings().recordFirstStart();
    // Noon five days from today, set before tracking starts so that all three stamps lie on the
    // same later day. The first start was recorded just above, which gives the 5 expected for
    // "days since first start".
    m_now = QDateTime(QDate::currentDate().addDays(5), QTime(12, 0)).toSecsSinceEpoch();
    sender()->enableNetwork();
    sender()->setTrackingEnabled(true);
    sender()->trackStart("ovx");
    const QList<QJsonObject> bodies = next(3);
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(kind(bodies[1]), "ovx start");
    const QJsonObject p = bodies[1].value("p").toObject();
    EXPECT_EQ(p.value("version"), QJsonValue("1.4.7"));
    // 1 * 10000 + 4 * 100 + 7 = 10407.
    EXPECT_EQ(p.value("version number"), QJsonValue(10407));
    EXPECT_EQ(p.value("os"), QJsonValue("Linux"));
    EXPECT_EQ(p.value("country="), QJsonValue("country_iso"));
    EXPECT_EQ(p.value("days since first start"), QJsonValue(5));
    EXPECT_TRUE(p.value("dark mode") == QJsonValue(0) || p.value("dark mode") == QJsonValue(1));
    for (const char* key : {"os version", "os main version", "os language", "os type", "cpu", "cpu name", "form factor"})
        EXPECT_TRUE(p.value(key).isString()) << key;
    for (const char* key : {"cpu cores", "system memory", "screen width", "screen height"})
        EXPECT_TRUE(p.value(key).isDouble()) << key;
    EXPECT_EQ(p.value("cpu cores"), QJsonValue(QThread::idealThreadCount()));
    // The processor's maker as /proc/cpuinfo names it, read here independently.
    QFile cpuinfo("/proc/cpuinfo");
    ASSERT_TRUE(cpuinfo.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch vendor =
        QRegularExpression("^vendor_id\\s*:\\s*(\\S+)", QRegularExpression::MultilineOption).match(cpuinfo.readAll());
    // On processors whose cpuinfo has no vendor_id line the expected value is an empty string, not
    // a missing key; the isString() loop above would fail on a missing one.
    EXPECT_EQ(p.value("cpu").toString(), vendor.hasMatch() ? vendor.captured(1).toLower() : QString());
    EXPECT_EQ(bodies[2].keys(), QStringList({"c", "p", "ts", "u"}));
    QJsonObject second = bodies[2].value("p").toObject();
    // take() removes the user id from the second message, so the comparison below proves that it
    // is the only difference between the two.
    EXPECT_EQ(second.take("mm user id"), QJsonValue(sender()->userId()));
    EXPECT_EQ(second, p);
    // The application version belongs to the whole process, so it is cleared for the tests that
    // follow.
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(MetricsSenderTest, firstStartMessages)
{
    QCoreApplication::setApplicationVersion("2.0.1");
    sender()->enableNetwork();
    sender()->setTrackingEnabled(true);
    sender()->trackFirstStart();
    const QList<QJsonObject> bodies = next(3);
    ASSERT_EQ(bodies.size(), 3);
    // The whole object is compared, so any additional property would fail the test; 20001 is 2 *
    // 10000 + 0 * 100 + 1.
    EXPECT_EQ(bodies[1].value("p").toObject(), QJsonObject({{"version", "2.0.1"}, {"version number", 20001}}));
    EXPECT_EQ(bodies[2].value("p").toObject(),
              QJsonObject({{"tracking session", "new-user"}, {"mm user id", sender()->userId()}}));
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(MetricsSenderTest, untrustedCertificateFailsTheRequestWithAWarning)
{
    TestService other({TestService::Route(QStringLiteral("/p"), "")});
    ASSERT_EQ(other.failure(), "");
    // Replaces the values from SetUp() after initialize() but before enableNetwork(). The
    // certificate offered here as an extra authority is not the one the service's own certificate
    // depends on, so the TLS handshake has to fail.
    qputenv("ORV_EXTRA_CA_CERTS", other.foreignCertificateFile().toUtf8());
    qputenv("ORV_METRICS_URL", (other.baseUrl() + QStringLiteral("/p")).toUtf8());
    sender()->enableNetwork();
    const QString log = loggedMessage([] {
        MetricsSender::instance()->setTrackingEnabled(true);
        // Waiting inside the captured block lets the failure, which arrives asynchronously, be
        // logged while the capture is still running.
        MetricsSender::instance()->waitForPendingReplies();
    });
    EXPECT_TRUE(log.contains("certificate error")) << qPrintable(log);
    // The message is lost, not repeated: no request ever reaches the service.
    EXPECT_FALSE(other.waitForRequests(1, 300));
}

TEST_F(MetricsSenderTest, waitingForRepliesEndsWithinTwoSecondsOnAStallingService)
{
    TestService stalling({TestService::Route(QStringLiteral("/p"), "", 200, 10)});
    ASSERT_EQ(stalling.failure(), "");
    qputenv("ORV_METRICS_URL", (stalling.baseUrl() + QStringLiteral("/p")).toUtf8());
    qputenv("ORV_EXTRA_CA_CERTS", stalling.certificateFile().toUtf8());
    sender()->enableNetwork();
    sender()->setTrackingEnabled(true);
    QElapsedTimer timer;
    timer.start();
    sender()->waitForPendingReplies();
    // Half a second of tolerance above the two-second limit, for slow machines.
    EXPECT_LT(timer.elapsed(), 2500);
    // Shows that the message did go out, so the wait above had a real reply pending and did not
    // return early for lack of one.
    EXPECT_TRUE(stalling.waitForRequests(1));
}

TEST(MetricsSenderRules, metricsAddressFromTemplate)
{
    const struct
    {
        const char* templateUrl;
        const char* expected;
    } cases[] = {
        {"", "https://12345678.metrics.orvanta.org/p"},
        {"https://%1.m.example.org/p", "https://12345678.m.example.org/p"},
        {"https://127.0.0.1:4433/%1/p", "https://127.0.0.1:4433/12345678/p"},
        {"http://127.0.0.1/p", "https://12345678.metrics.orvanta.org/p"},
        {"127.0.0.1/p", "https://12345678.metrics.orvanta.org/p"},
    };
    for (const auto& c : cases) {
        qputenv("ORV_METRICS_URL", c.templateUrl);
        EXPECT_EQ(MetricsSender::metricsUrl("12345678").toString(), c.expected) << c.templateUrl;
    }
    // The variable would otherwise keep the last template for whatever runs next in this process.
    qunsetenv("ORV_METRICS_URL");
}

TEST(MetricsSenderRules, rangeLabels)
{
    const QList<int> bounds{1, 2, 4, 8};
    const struct
    {
        int value;
        const char* label;
    } cases[] = {{0, "1"}, {1, "1"}, {2, "2"}, {3, "3-4"}, {8, "5-8"}, {9, ">8"}, {-5, "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(MetricsSender::rangeLabel(c.value, bounds), c.label) << c.value;
}

TEST(MetricsSenderRules, versionNumbers)
{
    const struct
    {
        const char* version;
        int number;
    } cases[] = {{"1.4.0", 10400}, {"1.4.7", 10407}, {"12.3", 120300}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MetricsSender::versionNumber(c.version), c.number) << c.version;
}

TEST_F(MetricsSenderTest, decoratedLinksCarryTheUserIdOnlyWhileOn)
{
    // Tracking is still off after SetUp(), so the link comes back unchanged.
    EXPECT_EQ(sender()->decorateLink("https://www.orvanta.org/a"), "https://www.orvanta.org/a");
    sender()->setTrackingEnabled(true);
    const QString id = sender()->userId();
    EXPECT_EQ(sender()->decorateLink("https://www.orvanta.org/a"), "https://www.orvanta.org/a?_mm=" + id);
    // A link that already has a query gets the id appended with "&" rather than a second "?".
    EXPECT_EQ(sender()->decorateLink("https://www.orvanta.org/a?x=1"), "https://www.orvanta.org/a?x=1&_mm=" + id);
    EXPECT_EQ(sender()->userIdIfEnabled(), id);

    RecordingLauncher launcher;
    for (const char* link : {"https://www.orvanta.org/a", "file:///etc/passwd"})
        sender()->openDecoratedLink(link);
    // One call for two links: the web link is opened with the id added, while the file link is not
    // passed to the launcher at all. The network stays disabled throughout, so decorating depends
    // on the tracking state alone.
    EXPECT_EQ(launcher.calls, QList<QStringList>({{"open", "https://www.orvanta.org/a?_mm=" + id}}));
}

} // namespace
