#include "OnlineTestSupport.h"

#include <GSettings.h>
#include <UpdateFeed.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <TestPaths.h>

namespace {

const QString noUpdate = QStringLiteral("No new updates available | There are no new updates available for Orvanta");
const QString noXml = QStringLiteral("Update check failed | Can't read app cast feed. (No XML)");
const QString notRss = QStringLiteral("Update check failed | Can't read app cast feed. (Not RSS)");
const QString noChannel = QStringLiteral("Update check failed | Can't read app cast feed. (No channel found)");

class UpdateFeedTest : public OnlineTest
{
};

TEST_F(UpdateFeedTest, fixturesAreWellFormedXml)
{
    const QStringList feeds = QDir(TestPaths::dataDir() + QStringLiteral("/feeds")).entryList({QStringLiteral("*.xml")});
    ASSERT_EQ(feeds.size(), 10);
    for (const QString& feed : feeds) {
        QProcess xmllint;
        xmllint.setWorkingDirectory(TestPaths::dataDir() + QStringLiteral("/feeds"));
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), feed});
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
        GSettings().remove(QStringLiteral("updater/skippedversions"));
        for (const QString& version : c.skipped)
            GSettings().addSkippedVersion(version);
        UpdateFeed feed;
        QSignalSpy announced(&feed, &UpdateFeed::updateAvailable);
        MessageBoxCatcher catcher;
        feed.parseXML(c.data, c.interactive);
        EXPECT_EQ(announced.size(), c.announced ? 1 : 0) << c.name;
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
