/*
 * Drives a live application object with document windows that log their loads, and checks window
 * choice, dialogs, actions, quitting, exceptions and the opening of outside documents. A typical
 * test creates windows, activates one, triggers a request, lets pending events run with settle()
 * and then reads the window count and the load log. A ModalAnswerer has to exist before the call
 * that opens a box, because that call blocks until the box is answered. Settings, load log,
 * launcher and resource folder are shared by the whole process, so tests clear them, compare only
 * the newest entries or restore them through destructors.
 */
#include "AppTestSupport.h"
#include "ColorScheme.h"
#include "DesktopInteraction.h"
#include "DesktopLauncher.h"
#include "GAction.h"
#include "Theme.h"
#include "GRecentFileProvider.h"
#include "LauncherTestSupport.h"

#include <ApplicationEnvironment.h>
#include <Error.h>
#include <GSettings.h>
#include <LogCapture.h>
#include <QtPrinters.h>
#include <TestPaths.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <stdexcept>

namespace {

class Application : public AppTest
{
protected:
    QTemporaryDir dir;
    // Only builds a name inside the test's own folder and creates nothing; a test that needs a
    // real file writes it first.
    QString path(const QString& name) const { return dir.filePath(name); }
};

struct WindowSetup
{
    bool other;
    // An empty string leaves the window without a document. It must not be null, because its first
    // character is read.
    const char* file;
    bool modified;
};

// Target: the index of the window expected to load the file; -1 a new window; -2 none.
struct OpenCase
{
    const char* what;
    QList<WindowSetup> windows;
    // Index into windows of the one activated before the request; the choice depends on it.
    int active;
    const char* request;
    int target;
    // Counted once the request has settled, so windows closed on the way are already gone.
    int windowsAfter;
};

TEST_F(Application, openFileChoosesTheWindowThatTakesTheFile)
{
    // In the second row a.tdoc is open in window 0 and the empty window 1 is active. The request
    // loads nothing, hence -2, raises window 0 and closes window 1, so one window is left.
    const OpenCase cases[] = {
        {"an empty active window is reused", {{false, "", false}}, 0, "b.tdoc", 0, 1},
        {"an open file raises its window and closes the empty active one",
         {{false, "a.tdoc", false}, {false, "", false}}, 1, "a.tdoc", -2, 1},
        {"a changed active window is not closed for an open file", {{false, "a.tdoc", false}, {false, "", true}}, 1,
         "a.tdoc", -2, 2},
        {"the first empty window takes it when the active one is busy",
         {{false, "x.tdoc", false}, {false, "", false}, {false, "", false}}, 0, "b.tdoc", 1, 3},
        {"a new window when none is empty", {{false, "x.tdoc", false}}, 0, "b.tdoc", -1, 2},
        {"another document class gets a window of its own", {{false, "", false}}, 0, "b.odoc", -1, 2},
        {"a failed load closes a new window", {{false, "x.tdoc", false}}, 0, "broken.tdoc", -1, 1},
        {"a failed load keeps a reused window", {{false, "", false}}, 0, "broken.tdoc", 0, 1},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Windows and log entries left by the previous row would be candidates for this request or
        // spoil its counts.
        deleteMainWindows();
        TestDocumentWindow::loadLog().clear();
        // The application may delete a window during the request; a QPointer then turns null
        // instead of dangling.
        QList<QPointer<TestDocumentWindow>> windows;
        for (const WindowSetup& setup : c.windows) {
            TestDocumentWindow* window = setup.other ? new OtherDocumentWindow : new TestDocumentWindow;
            if (*setup.file)
                window->setFileName(path(setup.file));
            window->modified = setup.modified;
            window->show();
            windows.append(window);
        }
        activate(windows[c.active]);
        QSignalSpy requests(app(), &GApplication::fileOpenRequest);

        app()->openFile(path(c.request));
        settle();

        EXPECT_EQ(app()->mainWindowCount(), c.windowsAfter);
        // A failed load is logged too, so "broken.tdoc" counts as one load. Only a file that is
        // already open gives an empty list.
        const QStringList expectedLoads = c.target == -2 ? QStringList() : QStringList{path(c.request)};
        EXPECT_EQ(TestDocumentWindow::loadLog(), expectedLoads);
        EXPECT_EQ(requests.count(), c.target == -2 ? 0 : 1);
        if (c.target >= 0) {
            ASSERT_FALSE(windows[c.target].isNull());
            EXPECT_EQ(windows[c.target]->loadedFiles, expectedLoads);
            // A reused window whose load failed must stay without a file name, so that it still
            // counts as empty.
            const bool loaded = !QString(c.request).startsWith("broken");
            EXPECT_EQ(windows[c.target]->fileName(), loaded ? path(c.request) : QString());
        }
        if (c.target == -2) {
            for (const auto& window : windows) {
                // The null check is needed because the empty window of the second row has been
                // closed by now.
                if (window && window->fileName() == path(c.request)) {
                    EXPECT_TRUE(window->isActiveWindow());
                }
            }
        }
    }
}

TEST_F(Application, aFileOpenEventOpensItsFile)
{
    TestDocumentWindow* window = newWindow(path("a.tdoc"));
    activate(window);
    QFileOpenEvent event(path("b.tdoc"));
    QCoreApplication::sendEvent(app(), &event);
    settle();
    EXPECT_EQ(TestDocumentWindow::loadLog(), QStringList({path("b.tdoc")}));
    // The active window already holds a.tdoc, so the file of the event gets a second window.
    EXPECT_EQ(app()->mainWindowCount(), 2);
}

TEST_F(Application, aRequestUnderAModalDialogOpensWhenItCloses)
{
    TestDocumentWindow* window = newWindow();
    activate(window);
    QDialog dialog;
    int windowsWhileModal = -1;
    // exec() blocks, so the requests are made from a timer that fires inside the dialog's own
    // loop.
    QTimer::singleShot(0, &dialog, [&] {
        app()->openFile(path("a.tdoc"));
        app()->openFile(path("b.tdoc"));
        // Gives a request that was not held back the chance to open a window; without this the
        // count of 1 would prove nothing.
        QCoreApplication::processEvents();
        windowsWhileModal = app()->mainWindowCount();
        dialog.reject();
    });
    dialog.exec();
    settle();
    EXPECT_EQ(windowsWhileModal, 1);
    // Only the last two entries are compared, so loads logged earlier do not matter.
    EXPECT_EQ(TestDocumentWindow::loadLog().mid(TestDocumentWindow::loadLog().size() - 2),
              QStringList({path("a.tdoc"), path("b.tdoc")}));
    // The requests run one after the other: a.tdoc fills the empty window, b.tdoc then finds it
    // taken and opens the second.
    EXPECT_EQ(window->fileName(), path("a.tdoc"));
    EXPECT_EQ(app()->mainWindowCount(), 2);
}

TEST_F(Application, recentFilesAndNewDocumentsOpenThroughTheApplication)
{
    QFile file(path("recent.tdoc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    GRecentFileProvider::instance()->addRecentFile(path("recent.tdoc"));
    app()->newDocument();
    ASSERT_EQ(app()->mainWindowCount(), 1);
    GRecentFileProvider::instance()->actions().first()->trigger();
    settle();
    EXPECT_EQ(TestDocumentWindow::loadLog().last(), path("recent.tdoc"));
    // The new document's window was still empty, so it takes the recent file and the count stays
    // at 1.
    EXPECT_EQ(app()->mainWindowCount(), 1);
}

TEST_F(Application, theOpenDialogStartsAtTheMostRecentFileAndOffersTheOpenableTypes)
{
    QDir().mkpath(path("projects"));
    QFile file(path("projects/recent.tdoc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    GRecentFileProvider::instance()->addRecentFile(path("projects/recent.tdoc"));
    QString folder, caption;
    QStringList filters;
    // Runs while the dialog is open. The properties are read before chooseFile, which ends the
    // dialog.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        folder = dialog->directory().absolutePath();
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        chooseFile(modal, path("projects/recent.tdoc"));
    });
    app()->fileActions()[1]->trigger();
    settle();
    EXPECT_EQ(answerer.count(), 1);
    EXPECT_EQ(folder, path("projects"));
    EXPECT_EQ(caption, "Open file");
    // The first filter joins the patterns of both types, then each type has a filter of its own.
    EXPECT_EQ(filters, QStringList({"All known types (*.tdoc *.odoc)", "Test document (*.tdoc)",
                                    "Other document (*.odoc)"}));
    EXPECT_EQ(TestDocumentWindow::loadLog().last(), path("projects/recent.tdoc"));
}

TEST_F(Application, theWindowMenuListsEveryWindowAndChecksTheActiveOne)
{
    TestDocumentWindow* first = newWindow(path("a.tdoc"));
    newWindow();
    TestDocumentWindow* third = newWindow(path("b.tdoc"));
    activate(third);
    // Emitted by hand to bring the entries up to date without showing the menu, which would wait
    // for input.
    emit app()->windowMenu()->aboutToShow();
    const QList<QAction*> actions = app()->windowMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), path("a.tdoc"));
    EXPECT_EQ(actions[1]->text(), "untitled document");
    EXPECT_EQ(actions[2]->text(), path("b.tdoc"));
    EXPECT_EQ(actions[0]->isChecked() || actions[1]->isChecked(), false);
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_EQ(app()->windowMenu()->title(), "&Window");

    // Choosing an entry activates its window. The window system may confirm that later, so the
    // test waits up to two seconds.
    actions[0]->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(first, 2000));
}

// Runs the event loop until the application quits or half a second has passed; true when it quit.
bool quitsWhile(const std::function<void()>& action)
{
    // The timeout leaves the loop with 99, so only an exit with code 0 counts as quitting. The
    // timer is local and cannot end a later loop once this function has returned.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(500);
    // Queued so that the action runs inside exec(); a quit requested before the loop starts would
    // be lost.
    QTimer::singleShot(0, action);
    return QCoreApplication::exec() == 0;
}

TEST_F(Application, closingTheLastWindowQuitsAndRemembersItsDocument)
{
    TestDocumentWindow* first = newWindow(path("a.tdoc"));
    TestDocumentWindow* second = newWindow(path("b.tdoc"));
    // Leaves b.tdoc in the last window, so closing that one has to end the loop.
    delete first;
    EXPECT_TRUE(quitsWhile([second] { second->closeWindow(); }));
    // The window is already closed here, so its document must have been noted while it was
    // closing.
    app()->storeOpenDocuments();
    EXPECT_EQ(GSettings().openFileList(), QStringList({path("b.tdoc")}));

    // A last window without a document must clear the list, or b.tdoc from the first half would
    // still be stored.
    newWindow();
    EXPECT_TRUE(quitsWhile(deleteMainWindows));
    app()->storeOpenDocuments();
    EXPECT_TRUE(GSettings().openFileList().isEmpty());
}

TEST_F(Application, exitClosesEveryWindowAndRemembersTheirDocumentsInOrder)
{
    newWindow(path("a.tdoc"));
    newWindow();
    newWindow(path("c.tdoc"));
    bool closed = false;
    EXPECT_TRUE(quitsWhile([&] { closed = app()->closeAllWindowsAndQuit(); }));
    EXPECT_TRUE(closed);
    settle();
    EXPECT_EQ(app()->mainWindowCount(), 0);
    app()->storeOpenDocuments();
    // The unnamed window between the two is left out and the order of the windows is kept.
    EXPECT_EQ(GSettings().openFileList(), QStringList({path("a.tdoc"), path("c.tdoc")}));
}

TEST_F(Application, cancelDuringExitKeepsTheApplicationAndTheLaterWindows)
{
    // Windows are asked in order: the first is closed before the question comes up, the changed
    // one stays on Cancel and the last is not reached. That leaves two of three.
    QPointer<TestDocumentWindow> first = newWindow(path("a.tdoc"));
    QPointer<TestDocumentWindow> changed = newWindow(path("b.tdoc"));
    QPointer<TestDocumentWindow> last = newWindow(path("c.tdoc"));
    changed->modified = true;
    ModalAnswerer cancel([](QWidget* modal) { pressButton(modal, QMessageBox::Cancel); });
    const QList<QAction*> actions = app()->applicationActions();
    // Index 2 is the Exit action, so the test takes the same way as the menu.
    actions[2]->trigger();
    settle();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(changed.isNull());
    EXPECT_FALSE(last.isNull());
    EXPECT_EQ(app()->mainWindowCount(), 2);
    // The closing state has to be reset after a cancel, since the application goes on running.
    EXPECT_FALSE(app()->isClosingAll());

    // Still running: an event loop started now runs until told otherwise.
    EXPECT_FALSE(quitsWhile([] {}));
}

TEST_F(Application, deletingAllMainWindowsAsksNothingAndKeepsTheApplication)
{
    // A changed document would raise a question on an ordinary close; deleting the windows has to
    // skip it.
    newWindow(path("a.tdoc"))->modified = true;
    newWindow();
    // Closes a box that should not appear, so that a failure shows as a count of 1 and not as a
    // hanging test.
    ModalAnswerer unexpected([](QWidget* modal) { modal->close(); });
    // False means the loop ran into its timeout: removing every window this way must not quit,
    // unlike closing the last one.
    EXPECT_FALSE(quitsWhile([] { app()->deleteAllMainWindows(); }));
    EXPECT_EQ(unexpected.count(), 0);
    EXPECT_EQ(app()->mainWindowCount(), 0);
}

TEST_F(Application, raisingTheMainWindowsShowsThemOrOpensANewDocument)
{
    TestDocumentWindow* hidden = newWindow(path("a.tdoc"));
    hidden->hide();
    TestDocumentWindow* shown = newWindow(path("b.tdoc"));
    app()->raiseMainWindowsOrNewDocument();
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(shown->isVisible());
    // Activation comes from the window system after the call has returned, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([] { return app()->activeMainWindow() != nullptr; }, 2000));
    EXPECT_EQ(app()->mainWindowCount(), 2);

    // With no window left there is nothing to raise, so the same call has to create one.
    deleteMainWindows();
    app()->raiseMainWindowsOrNewDocument();
    EXPECT_EQ(app()->mainWindowCount(), 1);
}

TEST_F(Application, theCloseEventOfTheApplicationClosesAllWindows)
{
    newWindow(path("a.tdoc"));
    QCloseEvent event;
    EXPECT_TRUE(quitsWhile([&] { QCoreApplication::sendEvent(app(), &event); }));
    // A new event starts out accepted, so this shows that the handler refused it, although the
    // windows close and the loop ends.
    EXPECT_FALSE(event.isAccepted());
}

struct ThrowCase
{
    const char* what;
    std::function<void()> thrower;
    // Empty when no box is expected; the title and the number of answers are then expected empty
    // and 0 as well.
    QString boxText;
    // Compared only when it is set, so rows with a box make no statement about the log.
    QString logText;
};

TEST_F(Application, exceptionsFromSlotsBecomeAMessageAndTheApplicationGoesOn)
{
    const QString support = "Please report to <a href=\"mailto:support@orvanta.org\">support@orvanta.org</a>";
    // The box shows rich text, so the exception's own text must arrive escaped: brackets and
    // ampersands become entities and are displayed as typed instead of acting as markup.
    const ThrowCase cases[] = {
        {"error", [] { throw Error("Bad <b>input</b> & more"); },
         "Caught unhandled error:<br/>Bad &lt;b&gt;input&lt;/b&gt; &amp; more<br/>" + support, QString()},
        {"standard exception", [] { throw std::runtime_error("out of <range>"); },
         "Caught unhandled exception:<br/>out of &lt;range&gt;<br/>" + support, QString()},
        {"anything else", [] { throw 42; }, QString(),
         "Caught unhandled exception of unknown type. Please report to support@orvanta.org"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        QString title, text;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            text = box->text();
            pressButton(modal, QMessageBox::Ok);
        });
        QObject receiver;
        bool ranAfter = false;
        const QString logged = loggedMessage([&] {
            // A queued call is delivered by the event loop, where the application can catch what
            // is thrown; a direct call would throw into the test itself.
            QMetaObject::invokeMethod(&receiver, c.thrower, Qt::QueuedConnection);
            // Posted behind the throwing call, so it runs only if event handling goes on after the
            // exception.
            QMetaObject::invokeMethod(&receiver, [&] { ranAfter = true; }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
        });
        EXPECT_TRUE(ranAfter);
        EXPECT_EQ(text, c.boxText);
        EXPECT_EQ(title, c.boxText.isEmpty() ? QString() : QString("Critical Exception"));
        EXPECT_EQ(answerer.count(), c.boxText.isEmpty() ? 0 : 1);
        if (!c.logText.isEmpty()) {
            EXPECT_EQ(logged.trimmed(), c.logText);
        }
    }
}

TEST_F(Application, anErrorOnAWorkerThreadIsShownOnTheGuiThread)
{
    QThread worker;
    // Has no parent, because an object with a parent cannot be moved to another thread. It is
    // deleted through the finished signal instead.
    auto* receiver = new QObject;
    receiver->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, receiver, &QObject::deleteLater);
    worker.start();
    QThread* shownOn = nullptr;
    QString text;
    ModalAnswerer answerer([&](QWidget* modal) {
        shownOn = QThread::currentThread();
        text = static_cast<QMessageBox*>(modal)->text();
        pressButton(modal, QMessageBox::Ok);
    });
    // Queued to an object that lives on the worker, so the exception is thrown on that thread.
    QMetaObject::invokeMethod(receiver, [] { throw Error("worker failed"); }, Qt::QueuedConnection);
    // The wait keeps the GUI thread's events running, which the box needs in order to appear and
    // be answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.count() == 1; }, 5000));
    // The thread must have ended before its QThread object leaves scope, since destroying a
    // running one aborts the program.
    worker.quit();
    worker.wait();
    // Widgets may be used only on the GUI thread, so the error has to cross over before the box is
    // built.
    EXPECT_EQ(shownOn, app()->thread());
    EXPECT_TRUE(text.startsWith("Caught unhandled error:<br/>worker failed<br/>"));
}

struct ActionCase
{
    QAction* action;
    const char* text;
    // UnknownKey stands for no shortcut; it turns into an empty key sequence.
    QKeySequence::StandardKey key;
    const char* statusTip;
    QAction::MenuRole role;
    const char* objectName;
    bool icon;
};

TEST_F(Application, applicationActionsHaveTheirTextsKeysRolesAndNames)
{
    const QList<QAction*> file = app()->fileActions();
    const QList<QAction*> application = app()->applicationActions();
    const QList<QAction*> help = app()->helpActions();
    ASSERT_EQ(file.size(), 2);
    ASSERT_EQ(application.size(), 3);
    ASSERT_EQ(help.size(), 6);
    // Kept in a variable because the table stores only a pointer to its characters, which must
    // stay valid through the loop.
    const QByteArray about = "&About " + QCoreApplication::applicationName().toUtf8();
    const ActionCase cases[] = {
        {file[0], "&New project", QKeySequence::New, "Create a new project", QAction::NoRole, "", true},
        {file[1], "&Open project...", QKeySequence::Open, "Open an existing project", QAction::NoRole, "", true},
        {application[0], about.constData(), QKeySequence::UnknownKey, "Show the application's About box",
         QAction::AboutRole, "", false},
        {application[1], "Preferences...", QKeySequence::UnknownKey, "Preferences", QAction::PreferencesRole, "", false},
        {application[2], "E&xit", QKeySequence::Quit, "Exit the application", QAction::QuitRole, "", false},
        {help[0], "Documentation...", QKeySequence::UnknownKey, "Documentation", QAction::NoRole, "documentation", false},
        {help[1], "Tutorials...", QKeySequence::UnknownKey, "Tutorials", QAction::NoRole, "", true},
        {help[2], "License Agreements...", QKeySequence::UnknownKey, "License Agreements", QAction::NoRole, "", false},
        {help[3], "Acknowledgements...", QKeySequence::UnknownKey, "Acknowledgements", QAction::NoRole, "", false},
        {help[4], "Send feedback ...", QKeySequence::UnknownKey, "Send feedback, feature requests, bug reports",
         QAction::NoRole, "feedback", true},
        {help[5], "Check for updates ...", QKeySequence::UnknownKey, "Check for updates", QAction::NoRole, "", false},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.action->text(), c.text);
        // Both sides go through the platform's standard keys, so the comparison holds where the
        // bindings differ.
        EXPECT_EQ(c.action->shortcut(), QKeySequence(c.key));
        EXPECT_EQ(c.action->statusTip(), c.statusTip);
        EXPECT_EQ(c.action->menuRole(), c.role);
        EXPECT_EQ(c.action->objectName(), c.objectName);
        EXPECT_EQ(!c.action->icon().isNull(), c.icon);
        // The application owns its actions, so callers must not delete them.
        EXPECT_EQ(c.action->parent(), app());
        EXPECT_NE(qobject_cast<GAction*>(c.action), nullptr);
    }
    // The short form for tool buttons, set apart from the longer menu text.
    EXPECT_EQ(help[4]->iconText(), "Feedback");
    // The single accessors must return the same objects as the lists, so a change to an action
    // shows in menus and tool bars alike.
    EXPECT_EQ(app()->feedbackAction(), help[4]);
    EXPECT_EQ(app()->tutorialsAction(), help[1]);
    EXPECT_EQ(app()->newDocumentAction(), file[0]);
    EXPECT_EQ(app()->openDocumentAction(), file[1]);
    EXPECT_EQ(app()->documentActions(), file);
}

TEST_F(Application, actionsReachTheDerivedApplication)
{
    // Positions as in the table of the previous test: 4 is feedback, 5 the update check and, among
    // the application actions, 1 the preferences. Each must reach its handler exactly once.
    app()->helpActions()[4]->trigger();
    app()->helpActions()[5]->trigger();
    app()->applicationActions()[1]->trigger();
    EXPECT_EQ(app()->feedbackShown, 1);
    EXPECT_EQ(app()->updateChecks, 1);
    EXPECT_EQ(app()->preferencesShown, 1);

    app()->fileActions()[0]->trigger();
    EXPECT_EQ(app()->mainWindowCount(), 1);
}

TEST_F(Application, aPaletteChangeLetsTheThemeFollowTheScheme)
{
    installTheme(app(), [] { return QString(); });
    EXPECT_FALSE(themeIsDark);
    QSignalSpy palette(app(), &GApplication::paletteChanged);
    {
        // Only the palette change may tell the theme.
        const QSignalBlocker quiet(ColorScheme::instance());
        ColorScheme::instance()->setForced(true);
    }
    // The scheme has changed but its signal was blocked, so the theme must still hold the old
    // value; otherwise the check after the event would prove nothing.
    EXPECT_FALSE(themeIsDark);
    QEvent change(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(app(), &change);
    EXPECT_GE(palette.count(), 1);
    EXPECT_TRUE(themeIsDark);
}

TEST_F(Application, theLaunchRecordsTheFirstStartOnce)
{
    EXPECT_TRUE(GSettings().firstStart());
    app()->launchAsync();
    EXPECT_FALSE(GSettings().firstStart());
    EXPECT_EQ(GSettings().firstStartDate(), QDate::currentDate());
    // Replaces today's date by an old one. A second launch that wrote the date again would
    // otherwise store the same day and go unnoticed.
    GSettings().setValue("firstStartDate", QDate(2020, 1, 2));
    app()->launchAsync();
    EXPECT_EQ(GSettings().firstStartDate(), QDate(2020, 1, 2));
}

TEST_F(Application, helpLinksNameTheDocumentOfTheActiveWindow)
{
    TestDocumentWindow* window = newWindow();
    window->hint = "Unity";
    // No window has been activated yet, so the link must carry no exporter entry.
    EXPECT_FALSE(app()->urlProvider()->documentationUrl().hasQuery() &&
                 QUrlQuery(app()->urlProvider()->documentationUrl()).hasQueryItem("exporter"));
    activate(window);
    // Once the window is active its hint goes into the query, so the address is worked out anew
    // and not kept from the first call.
    EXPECT_EQ(QUrlQuery(app()->urlProvider()->documentationUrl()).queryItemValue("exporter"), "Unity");
}

} // namespace

namespace {

// The installation's documents come from the source tree's resources while it lives.
class InstalledDocuments
{
public:
    // The old folder is read in the initializer list, before the body replaces it; the destructor
    // then puts it back even if a test leaves early.
    explicit InstalledDocuments(const QString& folder) : m_previous(resourcesDirectory().path())
    {
        setResourcesDirectory(folder);
    }
    ~InstalledDocuments() { setResourcesDirectory(m_previous); }

private:
    QString m_previous;
};

TEST_F(Application, helpActionsOpenTheProvidersAddresses)
{
    InstalledDocuments documents(TestPaths::sourceDir() + "/resources");
    RecordingLauncher launcher;
    const QList<QAction*> help = app()->helpActions();
    // The first four help entries open something outside the program; the remaining two are
    // handled by the derived application.
    for (int i = 0; i < 4; ++i)
        help[i]->trigger();

    const QSharedPointer<GUrlProvider> urls = app()->urlProvider();
    const QString documentsFolder = TestPaths::sourceDir() + "/resources/documents/";
    // Exactly one launch per entry in menu order. Web pages are passed as addresses, the two
    // installed documents as plain paths.
    EXPECT_EQ(launcher.calls, QList<QStringList>({{"open", urls->documentationUrl().toString()},
                                                  {"open", urls->tutorialsUrl(false, QString()).toString()},
                                                  {"open", documentsFolder + "LicenseAgreement.html"},
                                                  {"open", documentsFolder + "Acknowledgements.html"}}));
    EXPECT_EQ(urls->licenseAgreementFile().toLocalFile(), documentsFolder + "LicenseAgreement.html");
    EXPECT_EQ(urls->acknowledgementsFile().toLocalFile(), documentsFolder + "Acknowledgements.html");
}

TEST_F(Application, aDocumentThatCannotBeOpenedIsSaidInABox)
{
    QTemporaryDir empty;
    const struct
    {
        const char* what;
        QString resources;
        QString reason;
        // A missing file must be noticed before any program is started, hence 0. A file that
        // exists is tried once, and then the failure is reported.
        int tries;
    } cases[] = {
        {"missing", empty.path(), empty.path() + "/documents/LicenseAgreement.html is missing from this installation.",
         0},
        {"no viewer", TestPaths::sourceDir() + "/resources",
         "No program could be started to show " + TestPaths::sourceDir() + "/resources/documents/LicenseAgreement.html.",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledDocuments documents(c.resources);
        RecordingLauncher launcher;
        // Makes each launch fail. In the first row it has no effect, since no launch is attempted
        // there.
        launcher.openResult = false;
        QString text, reason;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box->text();
            reason = box->informativeText().trimmed();
            pressButton(modal, QMessageBox::Ok);
        });
        app()->helpActions()[2]->trigger();
        EXPECT_EQ(answerer.count(), 1);
        EXPECT_EQ(text, "The document cannot be opened.");
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(launcher.calls.size(), c.tries);
    }
}

// The desktop's own launcher, without a file manager service to ask: showing a folder goes to
// xdg-open as well.
class LauncherWithoutFileManager : public DesktopLauncher
{
public:
    // Installs itself for as long as it lives, so it must outlast the launches it serves.
    LauncherWithoutFileManager() { DesktopInteraction::setLauncher(this); }
    ~LauncherWithoutFileManager() override { DesktopInteraction::setLauncher(nullptr); }
    // Reports failure at once, which sends the request on to the next way of showing the folder.
    void showInFileManager(const QString&, bool, const std::function<void(bool)>& notShown) override { notShown(true); }
};

TEST_F(Application, whatXdgOpenCannotOpenIsSaidInABox)
{
    InstalledDocuments documents(TestPaths::sourceDir() + "/resources");
    const QString license = app()->urlProvider()->licenseAgreementFile().toLocalFile();
    const QString folder = QFileInfo(license).absolutePath();
    // Fully encoded, in the form in which the link is handed over as an argument and quoted in the
    // message.
    const QString tutorials = app()->urlProvider()->tutorialsUrl(false, QString()).toString(QUrl::FullyEncoded);
    // One argument, whatever the name holds.
    const QString oddName = path("it's a \"$(document)\".html");
    // The file has to exist, or the message about a missing document would come instead of the
    // launch.
    QFile(oddName).open(QIODevice::WriteOnly);
    const struct
    {
        const char* what;
        std::function<void()> request;
        QString argument;
        QStringList box;
    } cases[] = {
        // The file tree's menu entry and the packer summary's folder link.
        {"Show in File Manager", [&] { DesktopInteraction::revealInExplorer(nullptr, license); }, folder,
         {"The folder cannot be shown.", "No file manager could be started to show " + folder + "."}},
        {"Tutorials", [] { app()->tutorialsAction()->trigger(); }, tutorials,
         {"The link cannot be opened.", "No program could be started to open " + tutorials + "."}},
        {"License Agreements", [] { app()->helpActions()[2]->trigger(); }, license,
         {"The document cannot be opened.", "No program could be started to show " + license + "."}},
        {"a document of an odd name", [&] { DesktopInteraction::openUrl(QUrl::fromLocalFile(oddName)); }, oddName,
         {"The document cannot be opened.", "No program could be started to show " + oddName + "."}},
    };
    // Each request runs with a failing and a working opener, so the box is shown to depend on the
    // exit code alone.
    for (const bool fails : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fails ? ", failing" : ", succeeding"));
            FakeXdgOpen xdgOpen(fails ? 3 : 0, "xdg-open: no method available");
            LauncherWithoutFileManager launcher;
            // Starts empty for each run, so a success can be compared with an empty list.
            QStringList box;
            ModalAnswerer answerer([&box](QWidget* modal) {
                auto* message = qobject_cast<QMessageBox*>(modal);
                box = QStringList{message->text(), message->informativeText().trimmed()};
                pressButton(modal, QMessageBox::Ok);
            });
            c.request();
            EXPECT_TRUE(QTest::qWaitFor([] { return launchesEnded(); }, 10000));
            // One call with one argument: spaces, quotes and the dollar sign in the odd name must
            // reach the program unsplit and unexpanded.
            EXPECT_EQ(xdgOpen.calls(), QList<QStringList>{{c.argument}});
            EXPECT_EQ(box, fails ? c.box : QStringList());
            EXPECT_EQ(answerer.count(), fails ? 1 : 0);
        }
    }
}

} // namespace
