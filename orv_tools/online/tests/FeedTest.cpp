/*
 * Follows a JSON news feed from its body to help items: parseItems turns the document into
 * FeedItem objects, filterItems drops those outside their days, and a receiver publishes the rest
 * through updateHelpItems. The parsing tests read bodies made by a Python script, and the service
 * tests serve such bodies over a local TestService. Settings, split test assignments, the metrics
 * observer and the environment are shared by the whole process, so the fixtures reset them around
 * each test. A service must be put in place with use() before request() is called.
 */
#include "IFeedItemFilter.h"
#include "IssuesFromWebpageReceiver.h"
#include "MetricsSender.h"
#include "SplitTests.h"
#include "TestService.h"

#include "LogCapture.h"
#include "QtPrinters.h"

#include <GSettings.h>
#include <Metrics.h>
#include <TestPaths.h>

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The feed bodies as Python's json module wrote them.
QHash<QString, QByteArray> fixtures()
{
    // The lambda initialises a static, so Python runs on the first call only and later calls
    // return the same hash.
    static const QHash<QString, QByteArray> bodies = [] {
        QProcess python;
        python.start("python3", {TestPaths::dataDir() + "/feed_fixtures.py"});
        // If the script fails or takes longer than ten seconds, the output does not parse and the
        // hash ends up empty; parse() then reports the missing body.
        python.waitForFinished(10000);
        QHash<QString, QByteArray> result;
        const QJsonObject all = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // Each member is a string that itself holds a feed body, so a body may be broken or of an
        // odd type without upsetting the outer document.
        for (const QString& name : all.keys())
            result.insert(name, all.value(name).toString().toUtf8());
        return result;
    }();
    return bodies;
}

// Keeps the order of the items, so comparing the result checks the sequence as well as the
// members.
QStringList ids(const QList<FeedItem>& items)
{
    QStringList result;
    for (const FeedItem& item : items)
        result << item.id();
    return result;
}

QList<FeedItem> parse(const char* fixture)
{
    // An unknown name gives an empty body. The check below turns that into a failure, since a
    // parse result of no items would otherwise match the cases that expect none. It is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    const QByteArray body = fixtures().value(fixture);
    EXPECT_FALSE(body.isEmpty()) << fixture;
    return IssuesFromWebpageReceiver::parseItems(QJsonDocument::fromJson(body));
}

class FeedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stored treatments live in the settings and chosen ones in memory, so both are cleared;
        // either would otherwise carry over from an earlier test.
        GSettings().removeAllExcept({});
        SplitTests::forgetAssignments();
        Metrics::initialize();
        Metrics::instance()->setTrackingEnabled(true);
        // The observer captures this fixture, so TearDown must remove it before the object is
        // gone.
        Metrics::setSubmitObserver([this](const QString&, const QJsonObject& properties) { m_properties.append(properties); });
    }
    void TearDown() override
    {
        Metrics::setSubmitObserver({});
        Metrics::shutdown();
    }

    // The properties of each submission since the last clear, in order; the observer's first
    // argument is dropped.
    QList<QJsonObject> m_properties;
};

TEST_F(FeedTest, parsedMessagesForTheEdgeCases)
{
    const struct
    {
        const char* fixture;
        QStringList ids;
    } cases[] = {
        {"empty array", {}},
        {"other member types", {"ok"}},
        {"empty name", {"named"}},
        {"empty message", {}},
        {"types", {"number", "warning"}},
        {"ignore actions", {"a", "b", "c", "d"}},
        {"order", {"a", "b", "c"}},
        {"split broken", {"plain"}},
    };
    // EXPECT lets the remaining cases run after a failure, and the fixture's name tells which one
    // it was.
    for (const auto& c : cases)
        EXPECT_EQ(ids(parse(c.fixture)), c.ids) << c.fixture;
    // Parsing the bodies above must not have chosen a treatment under these names. SetUp forgot
    // earlier assignments, so the answer depends on this test alone.
    EXPECT_FALSE(SplitTests::hasAssignment("broken"));
    EXPECT_FALSE(SplitTests::hasAssignment("empty"));
    EXPECT_FALSE(SplitTests::hasAssignment("scalar"));
}

TEST_F(FeedTest, documentsThatAreNoObjectAreRefusedWithAWarning)
{
    for (const char* fixture : {"non-empty array", "scalar document"}) {
        QList<FeedItem> items;
        // The lambda hands the parsed items out by reference while the log is captured, so one
        // parse serves both checks.
        EXPECT_TRUE(loggedMessage([&] { items = parse(fixture); }).contains("expected object or empty list")) << fixture;
        EXPECT_TRUE(items.isEmpty()) << fixture;
    }
    // An empty array is a valid way to say "no items" and must not cause a warning.
    EXPECT_EQ(loggedMessage([] { parse("empty array"); }), "");
}

TEST_F(FeedTest, fieldValuesAndDefaults)
{
    const QList<FeedItem> types = parse("types");
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0].type(), GHelpItem::Info);
    EXPECT_EQ(types[1].type(), GHelpItem::Warning);
    EXPECT_TRUE(types[0].message().contains("<a href='https://www.orvanta.org/'>"));
    EXPECT_TRUE(types[0].solutions().isEmpty());

    // One expected action for each of the items "a" to "d", in feed order; "b" and "d" expect the
    // same one.
    const QList<int> actions{GHelpItem::IgnoreGlobally, GHelpItem::IgnoreGloballyOrInProject,
                             GHelpItem::IgnoreGloballyOrRemindMeLater, GHelpItem::IgnoreGloballyOrInProject};
    const QList<FeedItem> ignore = parse("ignore actions");
    for (int i = 0; i < ignore.size(); ++i)
        EXPECT_EQ(ignore[i].ignoreAction(), actions[i]) << i;

    // Bounds that are not accepted leave the widest range, 0 to the largest int. The first four
    // items expect that, while "whole float" shows that a number written as a float but without a
    // fraction counts, giving 3 to 3.
    const int max = std::numeric_limits<int>::max();
    const struct
    {
        int min;
        int max;
    } bounds[] = {{0, max}, {0, max}, {0, max}, {0, max}, {3, 3}};
    const QList<FeedItem> days = parse("day bounds");
    // This has to be an ASSERT: the loop below indexes bounds by position, and more than five
    // items would read past its end.
    ASSERT_EQ(ids(days), QStringList({"fraction", "string", "too large", "too small", "whole float"}));
    for (int i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i].minDaysSinceFirstStart, bounds[i].min) << i;
        EXPECT_EQ(days[i].maxDaysSinceFirstStart, bounds[i].max) << i;
    }
}

TEST_F(FeedTest, dayFilter)
{
    IssuesFromWebpageReceiver receiver;
    const QDate today(2026, 5, 10);
    // Fixing the day keeps the results independent of the clock.
    receiver.setToday([today] { return today; });
    const struct
    {
        // A negative value is a marker for "remove the stored date", not a number of days.
        int daysSinceFirstStart;
        QStringList ids;
    } cases[] = {
        {-1, {"always"}}, // no first start stored: day 0
        {0, {"always"}},
        {2, {"always", "from one"}},
        {3, {"always", "from one", "three"}},
        {4, {"always", "from one"}},
    };
    // With 3, the stored date lies three days before the fixed day, and this is the one case in
    // which "three" is kept: 2 is too early and 4 too late.
    for (const auto& c : cases) {
        GSettings settings;
        if (c.daysSinceFirstStart < 0)
            settings.remove("firstStartDate");
        else
            settings.setValue("firstStartDate", today.addDays(-c.daysSinceFirstStart));
        // Parsed anew for each case, because filterItems removes items from the list it is given.
        QList<FeedItem> items = parse("day three");
        receiver.filterItems(items);
        EXPECT_EQ(ids(items), c.ids) << c.daysSinceFirstStart;
    }
}

TEST_F(FeedTest, splitTestsWithStoredNewAndUnofferedTreatments)
{
    const struct
    {
        // An empty string means that nothing is stored before the parse.
        const char* stored;
        // Left empty where either offered treatment may be chosen; the message is then checked
        // only against the assigned one.
        QString shown;
        // Whether tracking is expected to submit the assignment to the metrics.
        bool writes;
    } cases[] = {
        {"", "", true},          // new: one of the offered, stored once
        {"blue", "blue", false}, // stored and offered: kept
        {"red", "red 2", false}, // the later element of a name wins
        {"green", "", false},    // no longer offered: chosen for this run only
    };
    for (const auto& c : cases) {
        GSettings().removeAllExcept({});
        if (*c.stored)
            GSettings().setTestValue("test", c.stored);
        // Cleared after the stored value is in place, so only submissions from the parsing and
        // tracking below count. Forgetting the assignments makes the parse consult the settings
        // again.
        m_properties.clear();
        SplitTests::forgetAssignments();
        const QList<FeedItem> items = parse("split");
        ASSERT_EQ(items.size(), 1) << c.stored;
        EXPECT_TRUE(items[0].fromSplitTest);
        const QString assigned = SplitTests::track("test", true);
        EXPECT_TRUE(assigned == "red" || assigned == "blue") << c.stored;
        // The message must belong to the assigned treatment: "red" shows "red 2", "blue" shows
        // "blue".
        EXPECT_EQ(items[0].message(), assigned == "red" ? "red 2" : "blue");
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(items[0].message(), c.shown);
        }
        // Tracked twice on purpose: a new assignment must still yield exactly one submission.
        IssuesFromWebpageReceiver::trackSplitTests(items);
        IssuesFromWebpageReceiver::trackSplitTests(items);
        // A stored value stays as it is even when it is no longer offered. With "green" stored,
        // the run uses "red" or "blue", yet "green" is still in the settings afterwards.
        const QString expectedStored = *c.stored ? QString(c.stored) : assigned;
        EXPECT_EQ(GSettings().testValue("test"), expectedStored) << c.stored;
        if (c.writes) {
            EXPECT_EQ(m_properties, QList<QJsonObject>({QJsonObject({{"split test test", assigned}})}));
        } else {
            EXPECT_TRUE(m_properties.isEmpty()) << c.stored;
        }
    }
}

class FeedServiceTest : public FeedTest
{
protected:
    void SetUp() override
    {
        FeedTest::SetUp();
        QCoreApplication::setApplicationVersion("1.4.0");
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationVersion(QString());
        qunsetenv("ORV_API_BASE_URL");
        qunsetenv("ORV_EXTRA_CA_CERTS");
        FeedTest::TearDown();
    }

    // Points the next request at this service and trusts its certificate. It must return void
    // because of the ASSERT.
    void use(const TestService& service)
    {
        ASSERT_EQ(service.failure(), "");
        qputenv("ORV_API_BASE_URL", service.baseUrl().toUtf8());
        qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());
    }

    static QString newsPath() { return "/api/" + QCoreApplication::applicationName().toLower() + "/news"; }
};

TEST_F(FeedServiceTest, aRequestPublishesTheFeedAsHelpItems)
{
    TestService service({TestService::Route(newsPath(), fixtures().value("order"))});
    use(service);
    IssuesFromWebpageReceiver receiver;
    // The spy is connected before the request, so no publication can be missed.
    QSignalSpy published(&receiver, &GHelpItemProvider::updateHelpItems);
    receiver.request("Unity", 3);
    ASSERT_TRUE(published.wait(5000));
    EXPECT_EQ(published.at(0).at(0).toString(), "server feed");
    QStringList messages;
    for (const GHelpItem& item : published.at(0).at(1).value<QList<GHelpItem>>())
        messages << item.message();
    EXPECT_EQ(messages, QStringList({"a", "b", "c"}));

    // value(0) gives an empty object if nothing arrived, so the checks below fail instead of
    // crashing.
    const QJsonObject request = service.requests().value(0);
    EXPECT_EQ(request.value("method").toString(), "GET");
    EXPECT_EQ(request.value("body").toString(), "");
    // Offered h2 by the service; the client asks for HTTP/1.1 or names no protocol.
    EXPECT_NE(request.value("alpn").toString(), "h2");
    EXPECT_EQ(TestService::header(request, "User-Agent"), "sheetmill");
    EXPECT_EQ(TestService::header(request, "Content-Type"), "application/x-www-form-urlencoded");
    // The query is a list of name and value pairs. Names are compared in order first, which
    // justifies the fixed positions below: 0 is the version, 1 the exporter and 3 the api number.
    QStringList names;
    for (const QJsonValue& pair : request.value("query").toArray())
        names << pair.toArray().at(0).toString();
    EXPECT_EQ(names, QStringList({"version", "exporter", "lang", "api"}));
    EXPECT_EQ(request.value("query").toArray().at(0).toArray().at(1).toString(), "1.4.0");
    EXPECT_EQ(request.value("query").toArray().at(1).toArray().at(1).toString(), "Unity");
    EXPECT_EQ(request.value("query").toArray().at(3).toArray().at(1).toString(), "3");
}

TEST_F(FeedServiceTest, anEmptyArrayClearsTheCategoryAndBrokenAnswersPublishNothing)
{
    const struct
    {
        QByteArray body;
        int status;
        // The empty array still publishes once, with an empty list; a body that does not parse and
        // an error status publish nothing.
        int publications;
        const char* logged;
    } cases[] = {
        {"[]", 200, 1, ""},
        {"{\"a\": ", 200, 0, "JSON parser error:"},
        {"{}", 500, 0, "connection error:"},
    };
    for (const auto& c : cases) {
        TestService service({TestService::Route(newsPath(), c.body, c.status)});
        use(service);
        IssuesFromWebpageReceiver receiver;
        QSignalSpy published(&receiver, &GHelpItemProvider::updateHelpItems);
        // The wait is inside the lambda, since the messages are logged only when the answer
        // arrives.
        const QString log = loggedMessage([&] {
            receiver.request("", 1);
            // The last reply is deleted later; one more turn lets it go.
            QSignalSpy finished(receiver.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
            finished.wait(5000);
        });
        EXPECT_EQ(published.size(), c.publications) << c.body.constData();
        if (c.publications) {
            EXPECT_TRUE(published.at(0).at(1).value<QList<GHelpItem>>().isEmpty());
        }
        EXPECT_TRUE(*c.logged ? log.contains(c.logged) : log.isEmpty()) << qPrintable(log);
    }
}

TEST_F(FeedServiceTest, aStaleReplyPublishesNothing)
{
    TestService slow({TestService::Route(newsPath(), fixtures().value("order"), 200, 0.5)});
    TestService fast({TestService::Route(newsPath(), fixtures().value("empty name"))});
    ASSERT_EQ(slow.failure(), "");
    IssuesFromWebpageReceiver receiver;
    QSignalSpy published(&receiver, &GHelpItemProvider::updateHelpItems);
    use(slow);
    receiver.request("", 1);
    // Makes sure the first request is really under way before the second replaces it.
    ASSERT_TRUE(slow.waitForRequests(1));
    use(fast);
    receiver.request("", 1);
    QSignalSpy finished(receiver.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
    // Both replies have to finish, or a late publication by the first could go unnoticed. The loop
    // gives up after five seconds without a further one.
    while (finished.size() < 2 && finished.wait(5000)) {
    }
    ASSERT_EQ(published.size(), 1);
    const QList<GHelpItem> items = published.at(0).at(1).value<QList<GHelpItem>>();
    ASSERT_EQ(items.size(), 1);
    // "named" comes from the fast service; the slow one would have given "a", "b" and "c".
    EXPECT_EQ(items[0].id(), "named");
}

TEST_F(FeedServiceTest, aTreatmentOutsideItsDaysIsAssignedButNotStored)
{
    TestService service({TestService::Route(newsPath(), fixtures().value("split late"))});
    use(service);
    IssuesFromWebpageReceiver receiver;
    QSignalSpy published(&receiver, &GHelpItemProvider::updateHelpItems);
    receiver.request("", 1);
    ASSERT_TRUE(published.wait(5000));
    EXPECT_TRUE(published.at(0).at(1).value<QList<GHelpItem>>().isEmpty());
    // The treatment is chosen although its item was filtered out, but it reaches neither the
    // settings nor the metrics.
    EXPECT_TRUE(SplitTests::hasAssignment("late"));
    EXPECT_FALSE(GSettings().hasTestValue("late"));
    EXPECT_TRUE(m_properties.isEmpty());
}

} // namespace
