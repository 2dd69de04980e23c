/*
 * Tests the update check in two groups. The first feeds XML straight into parseXML and compares
 * the signal, the stored fields and the message boxes. The second runs check() against a local
 * service, a port where nothing is expected to listen, a refused host and a server that stays
 * silent. The flags of the two methods are opposites: parseXML takes true for an interactive
 * check, while check takes true for a silent one. The updateAvailable signal carries the
 * interactive sense.
 */
#include "OnlineTestSupport.h"

#include <GSettings.h>
#include <OnlineRequests.h>
#include <UpdateFeed.h>

#include "TestService.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <TestPaths.h>

namespace {

// Expected box texts in the form MessageBoxCatcher joins them, with " | " between the two parts.
const QString noUpdate = QStringLiteral("No new updates available | There are no new updates available for Orvanta");
const QString noXml = QStringLiteral("Update check failed | Can't read app cast feed. (No XML)");
const QString notRss = QStringLiteral("Update check failed | Can't read app cast feed. (Not RSS)");
const QString noChannel = QStringLiteral("Update check failed | Can't read app cast feed. (No channel found)");

class UpdateFeedTest : public OnlineTest
{
};

// A fixture broken by accident would make the parser tests below report "No XML" for the wrong
// reason, so xmllint checks them independently.
TEST_F(UpdateFeedTest, fixturesAreWellFormedXml)
{
    const QStringList feeds = QDir(TestPaths::dataDir() + QStringLiteral("/feeds")).entryList({QStringLiteral("*.xml")});
    // Guards against a wrong directory, where an empty list would let the loop pass without
    // checking anything. A new fixture needs this number raised.
    ASSERT_EQ(feeds.size(), 10);
    for (const QString& feed : feeds) {
        QProcess xmllint;
        xmllint.setWorkingDirectory(TestPaths::dataDir() + QStringLiteral("/feeds"));
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), feed});
        // Also fails when xmllint is not installed, since a process that never started does not
        // finish.
        ASSERT_TRUE(xmllint.waitForFinished(10000)) << feed.toStdString();
        EXPECT_EQ(xmllint.exitCode(), 0) << feed.toStdString();
    }
}

TEST_F(UpdateFeedTest, choosesTheNewestHttpsItemAndReportsAsTheModeAsks)
{
    const struct
    {
        const char* name;
        QByteArray data;
        bool interactive;
        QStringList skipped;
        bool announced;
        const char* version;
        const char* downloadUrl;
        const char* signature;
        const char* notes;
        QStringList messages;
    } cases[] = {
        {"newest of three", readTestFile("feeds/newest.xml"), false, {}, true, "1.5.0",
         "https://127.0.0.1/orvanta-1.5.0.msi", "sig-1.5.0", "https://127.0.0.1/notes-1.5.0.html", {}},
        {"same version, interactive", readTestFile("feeds/same.xml"), true, {}, false, "1.4.0", "", "", "", {noUpdate}},
        {"same version, silent", readTestFile("feeds/same.xml"), false, {}, false, "1.4.0", "", "", "", {}},
        {"older only, interactive", readTestFile("feeds/older.xml"), true, {}, false, "1.4.0", "", "", "", {noUpdate}},
        {"older only, silent", readTestFile("feeds/older.xml"), false, {}, false, "1.4.0", "", "", "", {}},
        {"fewer parts are not newer", readTestFile("feeds/shorter.xml"), true, {}, false, "1.4.0", "", "", "", {noUpdate}},
        {"more parts are newer", readTestFile("feeds/longer.xml"), false, {}, true, "1.4.0.1",
         "https://127.0.0.1/orvanta-1.4.0.1.msi", "sig-1.4.0.1", "https://127.0.0.1/notes-1.4.0.1.html", {}},
        {"skipped, silent", readTestFile("feeds/newest.xml"), false, {"1.5.0"}, false, "1.5.0",
         "https://127.0.0.1/orvanta-1.5.0.msi", "sig-1.5.0", "https://127.0.0.1/notes-1.5.0.html", {}},
        {"skipped, interactive", readTestFile("feeds/newest.xml"), true, {"1.5.0"}, true, "1.5.0",
         "https://127.0.0.1/orvanta-1.5.0.msi", "sig-1.5.0", "https://127.0.0.1/notes-1.5.0.html", {}},
        {"another version skipped", readTestFile("feeds/newest.xml"), false, {"1.5.0.0", "1.5"}, true, "1.5.0",
         "https://127.0.0.1/orvanta-1.5.0.msi", "sig-1.5.0", "https://127.0.0.1/notes-1.5.0.html", {}},
        {"item without enclosure", readTestFile("feeds/no-enclosure.xml"), false, {}, true, "1.4.2",
         "https://127.0.0.1/orvanta-1.4.2.msi", "sig-1.4.2", "https://127.0.0.1/notes-1.4.2.html", {}},
        {"a comment ends the items", readTestFile("feeds/comment.xml"), false, {}, true, "1.4.5",
         "https://127.0.0.1/orvanta-1.4.5.msi", "sig-1.4.5", "https://127.0.0.1/notes-1.4.5.html", {}},
        {"not https is skipped", readTestFile("feeds/not-https.xml"), false, {}, true, "1.5.0",
         "https://127.0.0.1/orvanta-1.5.0.msi", "sig-1.5.0", "https://127.0.0.1/notes-1.5.0.html", {}},
        {"XHTML error page", readTestFile("feeds/error-page.xml"), true, {}, false, "", "", "", "", {notRss}},
        {"HTML error page", "<html><body><p>Bad gateway<br></body></html>", true, {}, false, "", "", "", "", {noXml}},
        {"empty body", "", true, {}, false, "", "", "", "", {noXml}},
        {"empty body, silent", "", false, {}, false, "", "", "", "", {}},
        {"no channel", readTestFile("feeds/no-channel.xml"), true, {}, false, "", "", "", "", {noChannel}},
        {"no channel, silent", readTestFile("feeds/no-channel.xml"), false, {}, false, "", "", "", "", {}},
    };
    for (const auto& c : cases) {
        // The settings outlive each case, so the skips of the previous one have to go first.
        GSettings().remove(QStringLiteral("updater/skippedversions"));
        for (const QString& version : c.skipped)
            GSettings().addSkippedVersion(version);
        UpdateFeed feed;
        QSignalSpy announced(&feed, &UpdateFeed::updateAvailable);
        // Has to exist before parseXML runs: an interactive result opens a modal box, and without
        // the catcher the call would never return.
        MessageBoxCatcher catcher;
        feed.parseXML(c.data, c.interactive);
        EXPECT_EQ(announced.size(), c.announced ? 1 : 0) << c.name;
        // The EXPECT above does not stop the test, so the empty list is ruled out before first()
        // is called on it.
        if (c.announced && !announced.isEmpty()) {
            EXPECT_EQ(announced.first().first().toBool(), c.interactive) << c.name;
        }
        EXPECT_EQ(feed.version(), c.version) << c.name;
        EXPECT_EQ(feed.downloadUrl(), c.downloadUrl) << c.name;
        EXPECT_EQ(feed.signature(), c.signature) << c.name;
        EXPECT_EQ(feed.releaseNotesUrl(), c.notes) << c.name;
        EXPECT_EQ(catcher.messages(), c.messages) << c.name;
    }
}

// The first answer is good, the second has a root but no channel, and the third is no XML at all.
// Both bad ones have to leave the stored fields alone. The checks are silent, so no box opens and
// no catcher is needed.
TEST_F(UpdateFeedTest, aBrokenAnswerKeepsWhatTheLastCheckFound)
{
    UpdateFeed feed;
    feed.parseXML(readTestFile("feeds/newest.xml"), false);
    feed.parseXML("<rss/>", false);
    feed.parseXML("not xml", false);
    EXPECT_EQ(feed.version(), "1.5.0");
    EXPECT_EQ(feed.downloadUrl(), "https://127.0.0.1/orvanta-1.5.0.msi");
}

} // namespace

namespace {

class UpdateCheckTest : public OnlineTest
{
protected:
    // Undoes what applies to the whole process. It is done here and not at the end of each test
    // because TearDown runs even when a failed ASSERT leaves the test early.
    void TearDown() override
    {
        OnlineRequests::setTransferTimeout(OnlineRequests::DefaultTransferTimeout);
        qunsetenv("ORV_WEB_BASE_URL");
        qunsetenv("ORV_EXTRA_CA_CERTS");
        OnlineTest::TearDown();
    }
};

TEST_F(UpdateCheckTest, postsAnEmptyXmlRequestWithTheQueryInOrder)
{
    const QString path = "/releases/" + QCoreApplication::applicationName().toLower() + "/updatecheck.php";
    TestService::Route route(path, QByteArray());
    // The fixture file takes the place of the empty body given above.
    route.bodyFile = TestPaths::dataDir() + "/feeds/newest.xml";
    route.contentType = "text/xml";
    TestService service({route});
    ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
    qputenv("ORV_WEB_BASE_URL", service.baseUrl().toUtf8());
    qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());

    // The two rounds differ only in the beta setting, so the first logged request has to carry
    // b=no and the second b=yes.
    for (const bool beta : {false, true}) {
        GSettings().setEnableBetaUpdates(beta);
        UpdateFeed feed;
        QSignalSpy announced(&feed, &UpdateFeed::updateAvailable);
        feed.check(false);
        // check() returns before the answer is there; the wait runs the event loop until the
        // signal arrives.
        ASSERT_TRUE(announced.wait(10000)) << beta;
        EXPECT_TRUE(announced.first().first().toBool());
        EXPECT_EQ(feed.version(), "1.5.0");
    }
    const QList<QJsonObject> requests = service.requests();
    // Exactly one request per check: a repeated one would fail here and also shift the index used
    // below.
    ASSERT_EQ(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject& request = requests[i];
        EXPECT_EQ(request.value("method").toString(), "POST");
        EXPECT_EQ(request.value("path").toString(), path);
        EXPECT_EQ(request.value("body").toString(), "");
        EXPECT_EQ(TestService::header(request, "Content-Type"), "text/xml");
        // "h2" is the name under which TLS negotiates HTTP/2, so this shows from the server's side
        // that HTTP/2 was not chosen.
        EXPECT_NE(request.value("alpn").toString(), "h2");
        QStringList names;
        QJsonObject query;
        // The log keeps the query as an array of pairs because the order matters here. A
        // QJsonObject sorts its keys, so the names go into a list for the order and the object
        // serves only to look up values.
        for (const QJsonValue& pair : request.value("query").toArray()) {
            names << pair.toArray().at(0).toString();
            query.insert(pair.toArray().at(0).toString(), pair.toArray().at(1));
        }
        // The values of ov and lang depend on the machine, so only their names and places are
        // checked.
        EXPECT_EQ(names, (QStringList{"v", "b", "o", "ov", "lang"}));
        EXPECT_EQ(query.value("v").toString(), "1.4.0");
        EXPECT_EQ(query.value("b").toString(), i == 0 ? "no" : "yes");
        EXPECT_EQ(query.value("o").toString(), "linux");
    }
}

TEST_F(UpdateCheckTest, aSilentCheckOfAnUnreachableServiceSaysNothing)
{
    qputenv("ORV_WEB_BASE_URL", "https://127.0.0.1:1");
    UpdateFeed feed;
    QSignalSpy announced(&feed, &UpdateFeed::updateAvailable);
    MessageBoxCatcher catcher;
    feed.check(true);
    // Passing means waiting out the full 1.5 seconds. The event loop runs meanwhile, which gives
    // the failed connection time to come back and the catcher time to see a box.
    EXPECT_FALSE(announced.wait(1500));
    EXPECT_TRUE(catcher.messages().isEmpty());
}

TEST_F(UpdateCheckTest, aRefusedAddressReportsLikeAnEmptyAnswer)
{
    // A test run contacts no other host, so the address is refused before any request.
    qputenv("ORV_WEB_BASE_URL", "https://updates.example.org");
    UpdateFeed feed;
    MessageBoxCatcher catcher;
    feed.check(false);
    // No wait is needed: the refusal is reported before check() returns. The silent check that
    // follows must not add a second entry.
    EXPECT_EQ(catcher.messages(), QStringList{noXml});
    feed.check(true);
    EXPECT_EQ(catcher.messages(), QStringList{noXml});
}

TEST_F(UpdateCheckTest, aServiceThatNeverAnswersEndsTheCheckAsAnEmptyAnswer)
{
    // Takes the connection and never answers.
    QTcpServer silent;
    // Without a port argument the system picks a free one, which the address below reads back.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    qputenv("ORV_WEB_BASE_URL", QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()).toUtf8());
    // Far below the wait: a check without the timeout would wait for ever.
    OnlineRequests::setTransferTimeout(std::chrono::milliseconds(300));
    UpdateFeed feed;
    MessageBoxCatcher catcher;
    feed.check(false);
    // The timeout fires only while events are handled, so the wait has to run the event loop. It
    // ends as soon as the box is caught, and 10 seconds is only the upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&catcher] { return !catcher.messages().isEmpty(); }, 10000));
    EXPECT_EQ(catcher.messages(), QStringList{noXml});
}

} // namespace
