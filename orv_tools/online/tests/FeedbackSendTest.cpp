/*
 * Checks what happens after Send: the dialog writes its inputs into an XML document, posts it,
 * judges the reply and shows one message box. Most tests run a local TestService, point the API
 * base at it through the environment, type into the dialog and wait in sendAndWait() for the box,
 * then compare the recorded requests, the box and the state of the form. Others call
 * uploadDocument() directly and need no service. Uploads are read back with Python, so the writer
 * is not checked by its own code. Environment, transfer timeout and overlay provider are shared by
 * the process and are reset in TearDown.
 */
#include "FeedbackDialog.h"
#include "FeedbackTestSupport.h"
#include "LogCapture.h"
#include "TestService.h"
#include "WidgetTestSupport.h"

#include <CrashHandler.h>
#include <GFileDialog.h>
#include <OnlineRequests.h>
#include <GSettings.h>
#include <SystemInquiry.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Appended to the base address; a test's prefix goes in front, so one service can hold several
// answers.
const QString feedbackPath = "/api/feedback";

// Builds a route at the place where a dialog posts when its base ends in this prefix. The type is
// set to plain text, as the reply is judged by its words.
TestService::Route answer(const QString& prefix, const QByteArray& body, int status = 200, double delay = 0)
{
    TestService::Route route(prefix + feedbackPath, body, status, delay);
    route.contentType = "text/plain";
    return route;
}

// Unlike answer(), this takes the complete path. The target may be a path on the same service or a
// full address elsewhere.
TestService::Route redirect(const QString& from, const QString& to, int status = 307)
{
    TestService::Route route(from, "", status);
    route.headers.append({"Location", to});
    return route;
}

// Searches by label and gives null if there is no such button.
QPushButton* sendButton(FeedbackDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Send")
            return button;
    return nullptr;
}

// Every test talks to its own service, trusted through the extra certificate, with the API
// base moved there; `prefix` picks a set of routes.
class FeedbackSendTest : public WidgetTest
{
protected:
    // Runs after a failed ASSERT too, so a shortened timeout or a moved base cannot leak into the
    // next test.
    void TearDown() override
    {
        OnlineRequests::setTransferTimeout(OnlineRequests::DefaultTransferTimeout);
        qunsetenv("ORV_API_BASE_URL");
        qunsetenv("ORV_EXTRA_CA_CERTS");
        // The provider set by the crash test refers to a variable of that test, so it must not
        // outlive it.
        GFileDialog::setOverlayHandlerProvider({});
        WidgetTest::TearDown();
    }

    // Sets both variables each time. Without trust the certificate variable is removed, as an
    // earlier call may have set it.
    void useService(const TestService& service, const QString& prefix, bool trusted = true)
    {
        qputenv("ORV_API_BASE_URL", (service.baseUrl() + prefix).toUtf8());
        if (trusted)
            qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());
        else
            qunsetenv("ORV_EXTRA_CA_CERTS");
    }

    // Presses Send and waits until the answer was judged (one message box).
    static void sendAndWait(FeedbackDialog& dialog, const MessageBoxRecorder& boxes)
    {
        // The recorder may already hold boxes, so the wait is for the count to grow, not for a
        // fixed number. Callers check the exact number themselves.
        const qsizetype before = boxes.boxes().size();
        QTest::mouseClick(sendButton(dialog), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.boxes().size() > before, 15000);
    }

    // The method is part of each entry, so a redirect that turned the post into a GET would show
    // up.
    static QStringList postedPaths(const TestService& service)
    {
        QStringList paths;
        for (const QJsonObject& request : service.requests())
            paths << request.value("method").toString() + " " + request.value("path").toString();
        return paths;
    }
};

// Reads the upload with Python's XML parser: "type", then tag=text of the message's children.
QString messageByPython(const QByteArray& upload)
{
    // The message is the last child of the root. Empty elements print nothing after the equals
    // sign, so a quick message "Hi" gives "feedback|message=Hi" and an unfilled topic gives
    // "topic=".
    return QString::fromUtf8(runPython("import sys, xml.etree.ElementTree as ET\n"
                                       "root = ET.fromstring(sys.stdin.buffer.read())\n"
                                       "kids = list(root)\n"
                                       "print(root.find('type').text, end='')\n"
                                       "for child in kids[-1]:\n"
                                       "    print('|%s=%s' % (child.tag, child.text or ''), end='')\n",
                                       upload));
}

TEST_F(FeedbackSendTest, uploadsFollowTheFormatForEveryTab)
{
    // One service answers all the cases, so its list of requests grows from case to case.
    TestService service({answer("", "OK")});
    ASSERT_EQ(service.failure(), "");
    useService(service, "");
    const struct
    {
        const char* name;
        int tab;
        // Fills in the page that the test has made current before the call.
        std::function<void(FeedbackDialog&)> fill;
        QString message;
    } cases[] = {
        {"quick", 0,
         [](FeedbackDialog& d) { QTest::keyClicks(d.findChild<QTextEdit*>("feedbackMessage"), " Great <tool> & "); },
         "feedback|message= Great <tool> & "},
        {"support", 1,
         [](FeedbackDialog& d) {
             // The blanks typed around the topic below are expected in the upload: texts go out as
             // they were entered.
             QTest::keyClicks(d.findChild<QTextEdit*>("supportQuestion"), "How?");
             QTest::keyClicks(d.findChild<QTabWidget*>()->widget(1)->findChild<QLineEdit*>(), " Export ");
         },
         "question|question=How?|topic= Export "},
        {"feature", 2,
         [](FeedbackDialog& d) {
             QTest::keyClicks(d.findChild<QTextEdit*>("featureRequest"), "Layers");
             // The third entry; the upload carries its wording, "Deal breaker", not its index.
             d.findChild<QTabWidget*>()->widget(2)->findChild<QComboBox*>()->setCurrentIndex(2);
         },
         "feature|request=Layers|urgency=Deal breaker|topic="},
        {"bug", 3,
         [](FeedbackDialog& d) {
             QWidget* page = d.findChild<QTabWidget*>()->widget(3);
             QTest::keyClicks(page->findChild<QLineEdit*>(), "Crash");
             // The second text edit holds the steps. The first stays empty and must still appear,
             // as "expected=".
             QTest::keyClicks(page->findChildren<QTextEdit*>().at(1), "Open a file");
             page->findChild<QCheckBox*>()->setChecked(true);
         },
         "bug|expected=|reproduce=Open a file|critical=yes|topic=Crash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The support page cannot be sent without a valid address; the other pages merely accept
        // one.
        GSettings().setFeedbackMail("me@example.org");
        FeedbackDialog dialog(nullptr);
        dialog.show();
        // The current page decides which kind of message is sent, so it is chosen before filling
        // in and sending.
        dialog.findChild<QTabWidget*>()->setCurrentIndex(c.tab);
        c.fill(dialog);
        const qsizetype seen = service.requests().size();
        MessageBoxRecorder boxes;
        sendAndWait(dialog, boxes);
        // Exactly one new request; last() below is then the one of this case.
        ASSERT_EQ(service.requests().size(), seen + 1);
        const QJsonObject request = service.requests().last();
        EXPECT_EQ(request.value("method").toString(), "POST");
        EXPECT_EQ(TestService::header(request, "Content-Type"), "text/xml");
        EXPECT_NE(request.value("alpn").toString(), "h2");
        const QByteArray upload = request.value("body").toString().toUtf8();
        // The schema check covers the structure of the whole document, the comparison below only
        // the message.
        EXPECT_EQ(uploadSchemaErrors(upload), "");
        EXPECT_EQ(messageByPython(upload), c.message);
    }
}

TEST_F(FeedbackSendTest, theQuickFeedbackUploadIsExact)
{
    // The version is part of the document, so it gets a fixed value before the upload is written.
    QCoreApplication::setApplicationVersion("1.4.0");
    // The blanks around the address are stored on purpose: the upload must contain it without
    // them.
    GSettings().setFeedbackMail(" me@example.org ");
    FeedbackDialog dialog(nullptr);
    QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
    // Order, tabs and line ends all count. The operating system and the application name are taken
    // from the running program, since they differ between environments. Without additional items
    // the element is still written, as an empty one.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<feedback version=\"1.0\">\n"
                                "\t<os>"
                                + SystemInquiry::instance()->osDescription().toUtf8()
                                + "</os>\n"
                                  "\t<mail>me@example.org</mail>\n"
                                  "\t<appName>"
                                + QCoreApplication::applicationName().toUtf8()
                                + "</appName>\n"
                                  "\t<appVersion>1.4.0</appVersion>\n"
                                  "\t<additional/>\n"
                                  "\t<type>feedback</type>\n"
                                  "\t<feedback>\n"
                                  "\t\t<message>Hi</message>\n"
                                  "\t</feedback>\n"
                                  "</feedback>\n";
    // Compared as standard strings, so that a failure prints readable text.
    EXPECT_EQ(dialog.uploadDocument().toStdString(), expected.toStdString());
}

TEST_F(FeedbackSendTest, additionalItemsGoOutInKeyOrder)
{
    // Listed out of order. QVariantMap sorts by key, so "alpha", "mid" and "zeta" are expected in
    // the upload whatever the order here.
    const QVariantMap items{{"zeta", 3}, {"alpha", QVariantMap{{"nested", true}}}, {"mid", "text"}};
    FeedbackDialog dialog(nullptr, items, {});
    QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
    const QByteArray upload = dialog.uploadDocument();
    EXPECT_EQ(uploadSchemaErrors(upload), "");
    // Keys and values follow each other as siblings. A nested map has no text of its own apart
    // from white space, so the script strips that and prints the child elements instead:
    // "nested=true".
    EXPECT_EQ(runPython("import sys, xml.etree.ElementTree as ET\n"
                        "extra = ET.fromstring(sys.stdin.buffer.read()).find('additional')\n"
                        "print(' '.join('%s:%s' % (e.tag, (e.text or '').strip() or ','.join(c.tag + '=' + c.text "
                        "for c in e)) for e in extra), end='')\n",
                        upload),
              "key:alpha value:nested=true key:mid value:text key:zeta value:3");
}

TEST_F(FeedbackSendTest, crashUploadCarriesTheDumpAndTheOverlaySuffix)
{
    // The content is filled in by the loop, so every byte is defined before it is used. The
    // formula gives a repeatable pattern from 0 to 250, starting with 0, 138, 25, which includes
    // bytes that could not stand in XML unencoded.
    QByteArray dump(5000, Qt::Uninitialized);
    for (int i = 0; i < dump.size(); ++i)
        dump[i] = char((i * 7919) % 251);
    // qCompress puts the uncompressed length in four bytes, highest first, before the zlib data.
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    const QString encoded = QString::fromLatin1(qCompress(dump).toBase64());
    const struct
    {
        const char* name;
        QStringList handlers;
        QString description;
        QString suffix;
    } cases[] = {
        {"no handlers, nothing written", {}, "", "\n\nOverlayIcons: "},
        {"handlers", {"SyncA", "SyncB"}, "I clicked", "\n\nOverlayIcons: SyncA, SyncB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced for each case before the dialog is built. It refers to the current case, which
        // lives as long as this turn of the loop.
        GFileDialog::setOverlayHandlerProvider([&c] { return c.handlers; });
        FeedbackDialog dialog(nullptr, {}, {}, encoded);
        // In a crash report the first text edit is the description; the second shows information.
        QTest::keyClicks(dialog.findChildren<QTextEdit*>().at(0), c.description);
        const QByteArray upload = dialog.uploadDocument();
        EXPECT_EQ(uploadSchemaErrors(upload), "");
        // Undoes the encoding step by step: Base64, then the four length bytes, then zlib. The
        // script also checks that the stored length matches the data, here 5000 bytes, and writes
        // the raw bytes to compare with the dump.
        const QByteArray decoded = runPython("import base64, struct, sys, zlib, xml.etree.ElementTree as ET\n"
                                             "root = ET.fromstring(sys.stdin.buffer.read())\n"
                                             "data = base64.b64decode(root.find('crash/log').text, validate=True)\n"
                                             "plain = zlib.decompress(data[4:])\n"
                                             "assert struct.unpack('>I', data[:4])[0] == len(plain)\n"
                                             "sys.stdout.buffer.write(plain)\n",
                                             upload);
        EXPECT_EQ(decoded, dump);
        const QString description = QString::fromUtf8(
            runPython("import sys, xml.etree.ElementTree as ET\n"
                      "sys.stdout.write(ET.fromstring(sys.stdin.buffer.read()).find('crash/description').text)\n",
                      upload));
        // The suffix is added even when nothing was typed and no handler exists, so the first case
        // expects just "OverlayIcons: " after two line breaks.
        EXPECT_EQ(description, c.description + c.suffix);
    }
}

// The size is counted in units of 1024 characters and rounded down: 1023 gives 0, 1024 gives 1,
// and 5000 gives 4, because 4 times 1024 is 4096. It is the length of the text handed to the
// dialog, not that of the dump inside it.
TEST_F(FeedbackSendTest, theInformationNamesTheSizeOfTheEncodedText)
{
    const struct
    {
        qsizetype length;
        QString size;
    } cases[] = {{0, "(size 0 kB)"}, {1023, "(size 0 kB)"}, {1024, "(size 1 kB)"}, {5000, "(size 4 kB)"}};
    for (const auto& c : cases) {
        FeedbackDialog dialog(nullptr, {}, {}, QString(c.length, 'A'));
        // The second text edit of a crash report is the information.
        const QString information = dialog.findChildren<QTextEdit*>().at(1)->toPlainText();
        EXPECT_TRUE(information.contains(c.size)) << information.toStdString();
        EXPECT_FALSE(information.contains("project data"));
    }
}

TEST_F(FeedbackSendTest, repliesAreJudged)
{
    TestService::Route failing = answer("/e500", "broken", 500);
    TestService service({answer("/ok", "OK"), answer("/spaced", " OK\n"), answer("/empty", ""),
                         answer("/lower", "ok"), answer("/more", "OKx"),
                         answer("/refusal", "<b>No</b> spam, please"), failing});
    ASSERT_EQ(service.failure(), "");
    const QString thanks = "Thank you! Your message has been sent.";
    const struct
    {
        const char* prefix;
        QString mail;
        // An accepted message closes the form; a refused one leaves it open.
        bool accepted;
        // The expected text of the box. An empty one marks the server error, where only the
        // beginning and the end are compared.
        QString text;
        // False only for the server error; a reply that the service worded itself, whether good or
        // bad, is shown in a box with a parent.
        bool boxHasParent;
    } cases[] = {
        {"/ok", "me@example.org", true, thanks + "\n\nReplies will go to: me@example.org", true},
        {"/spaced", "", true, thanks, true},
        {"/empty", "", true, thanks, true},
        {"/lower", "", false, "ok", true},
        {"/more", "", false, "OKx", true},
        {"/refusal", "", false, "<b>No</b> spam, please", true},
        {"/e500", "", false, "", false},
    };
    // A reply counts as success when it is empty or exactly "OK" after trimming, so " OK\n"
    // passes. "ok" and "OKx" do not, and their text is shown to the user unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        useService(service, c.prefix);
        // With an address the thanks also say where replies will go; the cases without one expect
        // the plain sentence.
        GSettings().setFeedbackMail(c.mail);
        FeedbackDialog dialog(nullptr);
        dialog.show();
        QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
        MessageBoxRecorder boxes;
        sendAndWait(dialog, boxes);
        ASSERT_EQ(boxes.boxes().size(), 1);
        const ShownBox& box = boxes.boxes().first();
        EXPECT_EQ(box.title, c.accepted ? "Message sent" : "Sending message failed");
        // The part between the two checks, inside the brackets, is left open.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(box.text.startsWith("The feedback could not be sent: the feedback service answered with an "
                                            "error ("))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.endsWith(
                "Internal Server Error). Your text stays in this form while it is open, to be sent again from here."))
                << box.text.toStdString();
        } else {
            EXPECT_EQ(box.text, c.text);
        }
        EXPECT_EQ(box.hasParent, c.boxHasParent);
        // The text comes from the service, so it must be shown as plain text: the refusal's "<b>"
        // has to appear literally.
        EXPECT_TRUE(box.plainText);
        EXPECT_TRUE(box.wholeTitle);
        // The result and the visibility are checked apart, since a hidden dialog need not have
        // been accepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        // A kept form may be sent again.
        EXPECT_TRUE(c.accepted || sendButton(dialog)->isEnabled());
    }
}

TEST_F(FeedbackSendTest, aServiceThatIsDownOrNeverAnswersIsNamedAndTheTextIsKept)
{
    // Held in an optional so that the service can be stopped in the middle of the test.
    std::optional<TestService> service(std::in_place, QList<TestService::Route>{answer("", "OK")});
    ASSERT_EQ(service->failure(), "");
    // Read before the service is gone; the address stays usable and now leads to a port that
    // refuses connections.
    const QString down = service->baseUrl();
    // Nothing listens on its port any more.
    service.reset();
    // Takes the connection and never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one, which is read below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The connection is opened, but the TLS handshake gets no reply, so only the transfer timeout
    // can end the send.
    const QString silentUrl = QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort());
    // Far below the wait for the box: a send without the timeout would wait for ever.
    OnlineRequests::setTransferTimeout(std::chrono::milliseconds(300));
    const QString feedbackKept = ". Your text stays in this form while it is open, to be sent again from here.";
    // A crash report promises more than the form: the record also stays on disk, and the box names
    // the directory.
    const QString crashKept = ". Your description stays in this form while it is open, to be sent again from here; "
                              "the crash record stays in "
                              + QDir::toNativeSeparators(crashLogDirectory()) + ".";
    const struct
    {
        const char* name;
        QString address;
        // A null string gives the feedback form, any other a crash report.
        QString crashDump;
        QString message;
    } cases[] = {
        {"feedback, service down", down, QString(),
         "The feedback could not be sent: the feedback service could not be reached (Connection refused)"
             + feedbackKept},
        {"crash report, service down", down, QString("AAAA"),
         "The crash report could not be sent: the feedback service could not be reached (Connection refused)"
             + crashKept},
        {"feedback, no answer", silentUrl, QString(),
         "The feedback could not be sent: the feedback service could not be reached (timed out)" + feedbackKept},
        {"crash report, no answer", silentUrl, QString("AAAA"),
         "The crash report could not be sent: the feedback service could not be reached (timed out)" + crashKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No certificate is set here, as neither address gets as far as presenting one.
        qputenv("ORV_API_BASE_URL", c.address.toUtf8());
        FeedbackDialog dialog(nullptr, {}, {}, c.crashDump);
        dialog.show();
        // The crash report's description is its first text edit.
        QTextEdit* text = dialog.isCrashReport() ? dialog.findChildren<QTextEdit*>().at(0)
                                                 : dialog.findChild<QTextEdit*>("feedbackMessage");
        // Typed into whichever field the mode offers; the same field is read again after the
        // failure.
        QTest::keyClicks(text, "Hi");
        MessageBoxRecorder boxes;
        sendAndWait(dialog, boxes);
        ASSERT_EQ(boxes.boxes().size(), 1);
        const ShownBox& box = boxes.boxes().first();
        EXPECT_EQ(box.title, "Sending message failed");
        EXPECT_EQ(box.text.toStdString(), c.message.toStdString());
        EXPECT_TRUE(box.wholeTitle);
        EXPECT_TRUE(dialog.isVisible());
        // The failure must leave both the text and the Send button usable, as the box promises.
        EXPECT_EQ(text->toPlainText(), "Hi");
        EXPECT_TRUE(sendButton(dialog)->isEnabled());
    }
}

TEST_F(FeedbackSendTest, anUntrustedCertificateIsLoggedAndFails)
{
    TestService service({answer("", "OK")});
    ASSERT_EQ(service.failure(), "");
    useService(service, "", false);
    // Trusts a certificate, but not the one the service presents. The variable is therefore set
    // and the connection must still fail.
    qputenv("ORV_EXTRA_CA_CERTS", service.foreignCertificateFile().toUtf8());
    FeedbackDialog dialog(nullptr);
    dialog.show();
    QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
    MessageBoxRecorder boxes;
    // The errors are logged while the send is running, so the capture encloses the wait for the
    // box.
    const QStringList lines = loggedLines([&] { sendAndWait(dialog, boxes); });
    // This marker belongs to the form's own lines and sets them apart from those of the request
    // layer.
    const QStringList formLines = lines.filter("SSL-ERROR: \"");
    // The request layer logs each error once as well: one form line per error.
    const QStringList requestLines = lines.filter("certificate error");
    ASSERT_FALSE(formLines.isEmpty());
    EXPECT_EQ(formLines.size(), requestLines.size());
    for (const QString& line : formLines) {
        EXPECT_TRUE(line.startsWith("WARN")) << line.toStdString();
        EXPECT_TRUE(line.contains("FeedbackDialog::sslErrors")) << line.toStdString();
    }
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, "Sending message failed");
    // As with a server error, a failure of the connection is shown in a box without a parent.
    EXPECT_FALSE(boxes.boxes().first().hasParent);
    EXPECT_TRUE(dialog.isVisible());
    // The handshake failed, so nothing of the message reached the service.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(FeedbackSendTest, redirectsArePostedAgainOnlyWithinTheOriginAndAtMostThreeTimes)
{
    // The service learns its port only when it runs; a second one gives a foreign origin.
    TestService other({answer("/x", "OK")});
    ASSERT_EQ(other.failure(), "");
    const QString otherOrigin = other.baseUrl();
    // Each prefix starts one story: a path on the same origin, another port, another scheme,
    // another host, and a chain of four redirects with differing status codes.
    TestService service({redirect("/same/api/feedback", "/same/next"), TestService::Route("/same/next", "OK"),
                         redirect("/host/api/feedback", otherOrigin + "/x/api/feedback"),
                         redirect("/plain/api/feedback", "http://127.0.0.1:1/plain/next"),
                         redirect("/far/api/feedback", "https://www.orvanta.org/api/feedback"),
                         redirect("/chain/api/feedback", "/chain/2"), redirect("/chain/2", "/chain/3", 302),
                         redirect("/chain/3", "/chain/4", 308), redirect("/chain/4", "/chain/5"),
                         TestService::Route("/chain/5", "OK")});
    ASSERT_EQ(service.failure(), "");
    // Both services are trusted, so only the origin rule keeps the form from the other one.
    QTemporaryDir dir;
    // PEM certificates can simply follow one another in a file, so both go into a single one.
    QFile both(dir.filePath("both.pem"));
    ASSERT_TRUE(both.open(QIODevice::WriteOnly));
    for (const QString& certificate : {service.certificateFile(), other.certificateFile()}) {
        QFile file(certificate);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        both.write(file.readAll());
    }
    // Closed before use, so that the content is written out when the request layer reads the file.
    both.close();
    const struct
    {
        const char* prefix;
        bool accepted;
        // The posts that must arrive at this service, in order. For the chain that is the first
        // post and three redirects; the fourth, to "/chain/5", is not followed although an "OK"
        // waits there. The 302 in the chain must be followed with a POST as well.
        QStringList paths;
    } cases[] = {
        {"/same", true, {"POST /same/api/feedback", "POST /same/next"}},
        {"/host", false, {"POST /host/api/feedback"}},
        {"/plain", false, {"POST /plain/api/feedback"}},
        {"/far", false, {"POST /far/api/feedback"}},
        {"/chain", false, {"POST /chain/api/feedback", "POST /chain/2", "POST /chain/3", "POST /chain/4"}},
    };
    // The service keeps the requests of all cases; this marks where the current one begins.
    qsizetype seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        useService(service, c.prefix);
        // Must come after useService(), which puts only this service's certificate into the
        // variable.
        qputenv("ORV_EXTRA_CA_CERTS", both.fileName().toUtf8());
        FeedbackDialog dialog(nullptr);
        dialog.show();
        QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
        MessageBoxRecorder boxes;
        sendAndWait(dialog, boxes);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes().first().title, c.accepted ? "Message sent" : "Sending message failed");
        const QStringList paths = postedPaths(service).mid(seen);
        EXPECT_EQ(paths, c.paths);
        seen += paths.size();
        // Every post carries the whole document.
        for (const QJsonObject& request : service.requests())
            EXPECT_EQ(uploadSchemaErrors(request.value("body").toString().toUtf8()), "");
    }
    // The foreign origin was reachable and trusted, yet must not have received anything.
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(FeedbackSendTest, aDoubleClickPostsOnce)
{
    // The delay keeps the first post open while the further clicks arrive, and the refusal keeps
    // the form open so that Send can be checked at the end.
    TestService service({answer("", "refused", 200, 0.4)});
    ASSERT_EQ(service.failure(), "");
    useService(service, "");
    FeedbackDialog dialog(nullptr);
    dialog.show();
    QTest::keyClicks(dialog.findChild<QTextEdit*>("feedbackMessage"), "Hi");
    MessageBoxRecorder boxes;
    QTest::mouseClick(sendButton(dialog), Qt::LeftButton);
    // Send is disabled as soon as the click has been handled, before an answer exists.
    EXPECT_FALSE(sendButton(dialog)->isEnabled());
    QTest::mouseDClick(sendButton(dialog), Qt::LeftButton);
    // Return could trigger the button as well, so the keyboard is tried too.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes().size(), 1, 15000);
    // One box alone would not prove it; the service must also have seen a single post.
    EXPECT_EQ(service.requests().size(), 1);
    // Judged: Send is evaluated again.
    EXPECT_TRUE(sendButton(dialog)->isEnabled());
}

TEST_F(FeedbackSendTest, theAddressIsStoredWhenValidOrEmptyAndSurvivesCancel)
{
    TestService service({answer("", "refused")});
    ASSERT_EQ(service.failure(), "");
    // The complete address, since the method called below takes it directly and the API base is
    // not involved.
    const QUrl url(service.baseUrl() + feedbackPath);
    qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());
    const struct
    {
        QString typed;
        // Blank input is stored as empty, a valid address without its blanks, and an invalid one
        // leaves the old value in place.
        QString stored;
    } cases[] = {
        {" me@example.org ", "me@example.org"},
        {"", ""},
        {"   ", ""},
        {"not an address", "old@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Set again for each case, so that an unchanged value can be told from one that was
        // stored.
        GSettings().setFeedbackMail("old@example.org");
        FeedbackDialog dialog(nullptr);
        dialog.show();
        QLineEdit* mail = dialog.findChild<QLineEdit*>("feedbackMail");
        EXPECT_EQ(mail->text(), "old@example.org");
        mail->setText(c.typed);
        MessageBoxRecorder boxes;
        // The address in the field when a post goes out, as after a redirect.
        QMetaObject::invokeMethod(&dialog, "sendFeedback", Q_ARG(QUrl, url));
        // The dialog lives in this thread, so the call above has already returned from
        // sendFeedback; the address is stored when the post goes out and not when the reply comes.
        // Calling the method directly also gets past Send, which is disabled for an invalid
        // address.
        EXPECT_EQ(GSettings().feedbackMail(), c.stored);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes().size(), 1, 15000);
        // Cancelling after a refused post must not bring the old address back.
        dialog.reject();
        EXPECT_EQ(GSettings().feedbackMail(), c.stored);
    }
    // Cancel alone stores nothing.
    GSettings().setFeedbackMail("old@example.org");
    {
        // The inner scope destroys the dialog before the check, so storing on destruction would be
        // noticed too.
        FeedbackDialog dialog(nullptr);
        dialog.findChild<QLineEdit*>("feedbackMail")->setText("new@example.org");
        dialog.reject();
    }
    EXPECT_EQ(GSettings().feedbackMail(), "old@example.org");
}

} // namespace
