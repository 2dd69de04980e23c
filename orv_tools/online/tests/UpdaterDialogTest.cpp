/*
 * Exercises the update offer dialog: its texts, what its buttons store and emit, what its release
 * notes may load or open, and where its window stands. Tests that need just the dialog build it
 * from a feed that has already parsed an offer. The last two go through AutoUpdater instead, where
 * parsing the offer in the updater's own feed brings up the dialog, and they close or delete the
 * windows they caused. Two small templates find a widget inside a dialog by object name and a
 * visible top-level window by type.
 */
#include "LauncherTestSupport.h"
#include "OnlineTestSupport.h"

#include <AutoUpdater.h>
#include <DownloadDialog.h>
#include <GMainWindow.h>
#include <GSettings.h>
#include <UpdateFeed.h>
#include <UpdaterDialog.h>

#include <QApplication>
#include <QTcpServer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// A feed offering 1.5.0 without release notes, so that no request leaves the dialog.
const QByteArray offer = R"(<rss xmlns:sparkle="s"><channel><item><title>1.5.0</title>
<enclosure url="https://127.0.0.1/orvanta-1.5.0.msi" sparkle:version="1.5.0" sparkle:edSignature="c2ln"/>
</item></channel></rss>)";

class UpdaterDialogTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the offer is then parsed anew for each test, so no
        // test sees a feed that another one used.
        OnlineTest::SetUp();
        m_feed.parseXML(offer, false);
    }

    UpdateFeed m_feed;
};

// Finds a widget by object name and reports a missing one by that name. EXPECT is used because
// ASSERT returns without a value and so compiles only in void functions.
template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST_F(UpdaterDialogTest, namesTheApplicationAndBothVersions)
{
    UpdaterDialog dialog(m_feed, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "New version available");
    EXPECT_EQ(child<QLabel>(&dialog, "headerLabel")->text(), "A newer version of Orvanta is available!");
    EXPECT_EQ(child<QLabel>(&dialog, "detailLabel")->text(),
              "Orvanta 1.5.0 is now available - you have 1.4.0. Would you like to download it now?");
    EXPECT_EQ(child<QLabel>(&dialog, "iconLabel")->pixmap().size(), QSize(128, 128));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    // The offer must not block the rest of the application while it waits for an answer.
    EXPECT_FALSE(dialog.isModal());
}

TEST_F(UpdaterDialogTest, theFeedsVersionIsShownAsPlainText)
{
    UpdateFeed feed;
    // The entities in the version attribute decode to a real img tag, so the text that reaches the
    // label looks like HTML.
    feed.parseXML(R"(<rss xmlns:sparkle="s"><channel><item><title>9</title>
<enclosure url="https://127.0.0.1/orvanta-9.msi" sparkle:version="9 &lt;img src='file:///etc/hostname'&gt;" sparkle:edSignature="c2ln"/>
</item></channel></rss>)",
                  false);
    UpdaterDialog dialog(feed, nullptr);
    auto* detail = child<QLabel>(&dialog, "detailLabel");
    // A QLabel left at its default AutoText would take this text for rich text and interpret the
    // tag instead of showing it.
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);
    EXPECT_EQ(detail->text(), "Orvanta 9 <img src='file:///etc/hostname'> is now available - you have 1.4.0. "
                              "Would you like to download it now?");
}

TEST_F(UpdaterDialogTest, buttonsStoreCloseAndEmitAsEachPromises)
{
    // One row per button. The skip row clicks twice and still expects a single 1.5.0, which shows
    // that skipping the same version again stores no duplicate.
    const struct
    {
        const char* button;
        int clicks;
        QStringList skipped;
        int result;
        bool install;
    } cases[] = {
        {"skipVersionButton", 2, {"1.5.0"}, QDialog::Rejected, false},
        {"remindMeLaterButton", 1, {}, QDialog::Rejected, false},
        {"installUpdateButton", 1, {}, QDialog::Accepted, true},
    };
    for (const auto& c : cases) {
        // The skipped list is stored in the settings and outlives a dialog, so it is emptied
        // before each row.
        GSettings().remove(QStringLiteral("updater/skippedversions"));
        for (int click = 0; click < c.clicks; ++click) {
            // Each click closes its dialog, so the next click needs a new one.
            UpdaterDialog dialog(m_feed, nullptr);
            QSignalSpy install(&dialog, &UpdaterDialog::installUpdateClicked);
            dialog.show();
            child<QPushButton>(&dialog, c.button)->click();
            EXPECT_FALSE(dialog.isVisible()) << c.button;
            EXPECT_EQ(dialog.result(), c.result) << c.button;
            // ASSERT stops here when the signal is missing, because first() below needs a
            // non-empty list.
            ASSERT_EQ(install.size(), c.install ? 1 : 0) << c.button;
            if (c.install) {
                EXPECT_EQ(install.first().at(0).toString(), "https://127.0.0.1/orvanta-1.5.0.msi");
                EXPECT_EQ(install.first().at(1).toString(), "c2ln");
            }
        }
        EXPECT_EQ(GSettings().skippedVersions(), c.skipped) << c.button;
    }
}

TEST_F(UpdaterDialogTest, releaseNotesLoadNoResource)
{
    QTemporaryDir folder;
    const QString image = folder.filePath("secret.png");
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    // The image must really exist on disk; otherwise a failed load would prove nothing.
    ASSERT_TRUE(pixels.save(image));
    const QUrl source = QUrl::fromLocalFile(image);

    UpdaterDialog dialog(m_feed, nullptr);
    auto* browser = child<QTextBrowser>(&dialog, "textBrowser");
    browser->setText(QStringLiteral("<p>New</p><img src=\"%1\"><link rel=stylesheet href=\"%1\">").arg(source.toString()));
    dialog.show();
    // Grabbing renders the widget, so an image that is fetched only during layout or painting
    // would be requested by now.
    browser->grab();
    EXPECT_FALSE(browser->document()->resource(QTextDocument::ImageResource, source).isValid());
    // Embedded data is refused as well, although it would need neither file nor network.
    EXPECT_FALSE(browser->document()->resource(QTextDocument::ImageResource, QUrl("data:image/png;base64,AAAA")).isValid());
    EXPECT_FALSE(browser->openLinks());
    // The oracle: a plain browser does load it.
    QTextBrowser plain;
    // This shows that the file is loadable, so the invalid results above come from the dialog's
    // browser and not from a bad image.
    EXPECT_TRUE(plain.document()->resource(QTextDocument::ImageResource, source).isValid());
}

TEST_F(UpdaterDialogTest, releaseNoteLinksOpenOnlyWebAddresses)
{
    RecordingLauncher launcher;
    UpdaterDialog dialog(m_feed, nullptr);
    auto* browser = child<QTextBrowser>(&dialog, "textBrowser");
    // The signal is emitted directly, which tests the handler without laying out text or aiming a
    // mouse click. Of the three schemes only the https link may show up in the launcher's calls.
    for (const char* link : {"https://127.0.0.1/changes", "file:///etc/passwd", "ftp://127.0.0.1/x"})
        emit browser->anchorClicked(QUrl(link));
    EXPECT_EQ(launcher.calls, QList<QStringList>({{"open", "https://127.0.0.1/changes"}}));
    // An empty source means that the browser did not navigate to a link itself.
    EXPECT_EQ(browser->source(), QUrl());
}

TEST_F(UpdaterDialogTest, aSecondAnnouncementRaisesTheOpenDialog)
{
    // The braces matter: with QString() this line would declare a function instead of an object.
    AutoUpdater updater(QString{});
    updater.feed().parseXML(offer, true);
    // The QPointer turns null when the dialog is deleted, which the check after closing relies on.
    QPointer<UpdaterDialog> first = updater.updaterDialog();
    ASSERT_TRUE(first);
    updater.feed().parseXML(offer, true);
    EXPECT_EQ(updater.updaterDialog(), first.data());
    // Comparing pointers alone would miss a second dialog that the updater had lost track of, so
    // the visible ones are counted too.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<UpdaterDialog*>(w) && w->isVisible(); }),
              1);

    first->close();
    // Deferred deletion normally waits for the event loop, which the test does not run here, so
    // the pending delete is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Once the first dialog is gone, the same offer must be able to open a new one.
    updater.feed().parseXML(offer, true);
    ASSERT_TRUE(updater.updaterDialog());
    delete updater.updaterDialog();
}

// A main window with an empty document, registered with the application as every one is.
class DocumentWindow : public GMainWindow
{
public:
    // The overrides succeed without touching a file or the settings, so the window can be shown
    // without a real document.
    bool loadFile(const QString&) override { return true; }
    bool saveFile(const QString&) override { return true; }
    bool isModified() override { return false; }

protected:
    void saveSettings(GSettings&) override {}
    void restoreSettings(GSettings&) override {}
};

// Returns the first visible top-level window of the type, or null if there is none. Hidden windows
// of the same type are passed over.
template <typename T>
T* visibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

TEST_F(UpdaterDialogTest, theOfferAndItsDownloadOpenAboveTheMainWindow)
{
    // Takes the download's connection and never answers, so that the download stays open.
    QTcpServer silent;
    // No port is given, so the system picks a free one; serverPort() supplies it to the download
    // address below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DocumentWindow window;
    window.show();
    // The native window must exist before its windowHandle() can be compared with a transient
    // parent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The second pass clears the active window, so the parent must be found in some other way than
    // by asking for the active one.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "main window active" : "no window active");
        QApplication::setActiveWindow(active ? &window : nullptr);
        AutoUpdater updater(QString{});
        updater.feed().parseXML(offer, true);
        ASSERT_TRUE(updater.updaterDialog());
        EXPECT_EQ(updater.updaterDialog()->windowHandle()->transientParent(), window.windowHandle());
        delete updater.updaterDialog();

        updater.startDownload(QStringLiteral("https://127.0.0.1:%1/orvanta.msi").arg(silent.serverPort()), QString());
        DownloadDialog* download = visibleWindow<DownloadDialog>();
        ASSERT_TRUE(download);
        EXPECT_EQ(download->windowHandle()->transientParent(), window.windowHandle());
        // Deleting the dialog here keeps the next pass from finding this one instead of its own.
        delete download;
    }
}

} // namespace
