/*
 * Tests how files, folders and links are handed to the desktop, and how a list item is painted
 * without its focus frame. Most cases replace the launcher with one that records calls, then
 * compare the exact sequence: file manager first, default application next, a message box when
 * both fail. Cases about a session bus that hangs or is missing run in child processes with a
 * private bus, since they change the environment and the process-wide launcher. Their outcome
 * comes back as an exit code, where 0 means that everything matched.
 */
#include "DesktopInteraction.h"
#include "DesktopLauncher.h"
#include "GStyledItemDelegate.h"

#include "LauncherTestSupport.h"
#include "QtPrinters.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <cstdlib>
#include <memory>

namespace {

class DesktopInteractionTest : public WidgetTest
{
protected:
    // Lays out what the cases need: a folder, a document with a suffix in capitals, a model file,
    // an executable script and a desktop file. All files are empty, since only names, suffixes and
    // permissions play a part.
    void SetUp() override
    {
        WidgetTest::SetUp();
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        QFile(m_dir.filePath(QStringLiteral("page.HTML"))).open(QIODevice::WriteOnly);
        QFile(m_dir.filePath(QStringLiteral("model.fbx"))).open(QIODevice::WriteOnly);
        QFile script(m_dir.filePath(QStringLiteral("tool.sh")));
        script.open(QIODevice::WriteOnly);
        // Adds the execute right to the rights the file already has, so it stays readable and
        // writable for its owner.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        QFile(m_dir.filePath(QStringLiteral("launch.desktop"))).open(QIODevice::WriteOnly);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    RecordingLauncher m_launcher;
};

TEST_F(DesktopInteractionTest, revealShowsFilesSelectedAndFoldersThemselves)
{
    EXPECT_EQ(DesktopInteraction::revealInExplorerText(), QStringLiteral("Show in File Manager"));
    // Each list holds the calls in order. A missing file falls back to its folder, and a missing
    // folder causes no call at all. Without a file manager, the folder is opened by the default
    // application: for model.fbx that is the folder around it, not the file.
    const struct
    {
        const char* name;
        QString path;
        bool fileManagerPresent;
        QList<QStringList> calls;
    } cases[] = {
        {"file", path("model.fbx"), true, {{"show item", path("model.fbx")}}},
        {"folder", path("folder"), true, {{"show folder", path("folder")}}},
        {"missing file in existing folder", path("folder/gone.fbx"), true, {{"show folder", path("folder")}}},
        {"missing folder", path("gone/gone.fbx"), true, {}},
        {"file without file manager", path("model.fbx"), false,
         {{"show item", path("model.fbx")}, {"open", m_dir.path()}}},
        {"folder without file manager", path("folder"), false, {{"show folder", path("folder")}, {"open", path("folder")}}},
    };
    for (const auto& c : cases) {
        // The launcher lives as long as the test, so calls from the case before would otherwise
        // count here.
        m_launcher.calls.clear();
        m_launcher.fileManagerPresent = c.fileManagerPresent;
        DesktopInteraction::revealInExplorer(nullptr, c.path);
        EXPECT_EQ(m_launcher.calls, c.calls) << c.name;
    }
}

// The texts of the next message box, which it closes; empty when none comes up.
QStringList nextBoxTexts(const std::function<void()>& request)
{
    QStringList texts;
    // The answer is arranged before the request, because a modal box may keep the request from
    // returning until it is closed. Other modal widgets are closed too, but leave the list empty.
    answerNextModal([&texts](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            texts = QStringList{box->text(), box->informativeText().trimmed()};
        modal->close();
    });
    request();
    return texts;
}

TEST_F(DesktopInteractionTest, whatTheDesktopCannotShowOrOpenIsSaidInABox)
{
    const QString folder = QDir::toNativeSeparators(m_dir.path());
    const QString noFolder = "No file manager could be started to show " + folder + ".";
    // A null list in calls is not used here: each case names the attempts made before the box
    // comes up. When the bus does not answer, the list ends after the file manager, with no
    // "open".
    const struct
    {
        const char* name;
        std::function<void()> request;
        bool busAnswers;
        QList<QStringList> calls;
        QStringList box;
    } cases[] = {
        {"folder without a default application",
         [this] { DesktopInteraction::revealInExplorer(nullptr, path("model.fbx")); }, true,
         {{"show item", path("model.fbx")}, {"open", m_dir.path()}}, {"The folder cannot be shown.", noFolder}},
        // The default application would wait for the bus as well.
        {"folder with a bus that does not answer",
         [this] { DesktopInteraction::revealInExplorer(nullptr, path("model.fbx")); }, false,
         {{"show item", path("model.fbx")}}, {"The folder cannot be shown.", noFolder}},
        {"web address", [] { DesktopInteraction::openUrl(QUrl("https://example.org/a?b=1")); }, true,
         {{"open", "https://example.org/a?b=1"}},
         {"The link cannot be opened.", "No program could be started to open https://example.org/a?b=1."}},
        {"document", [this] { DesktopInteraction::openUrl(QUrl::fromLocalFile(path("page.HTML"))); }, true,
         {{"open", path("page.HTML")}},
         {"The document cannot be opened.",
          "No program could be started to show " + QDir::toNativeSeparators(path("page.HTML")) + "."}},
    };
    // Both ways are made to fail for the whole table, so each request has to end in a box.
    m_launcher.fileManagerPresent = false;
    m_launcher.openResult = false;
    for (const auto& c : cases) {
        m_launcher.calls.clear();
        m_launcher.busAnswers = c.busAnswers;
        EXPECT_EQ(nextBoxTexts(c.request), c.box) << c.name;
        EXPECT_EQ(m_launcher.calls, c.calls) << c.name;
    }
}

TEST_F(DesktopInteractionTest, programsAreNeverHandedToTheDefaultApplication)
{
    // The list of calls must stay empty: it is not enough that opening fails, the launcher must
    // not even be asked. One file is a program by its permissions, the other by its suffix.
    for (const char* name : {"tool.sh", "launch.desktop"}) {
        m_launcher.calls.clear();
        DesktopInteraction::openUrl(QUrl::fromLocalFile(path(name)));
        EXPECT_TRUE(m_launcher.calls.isEmpty()) << name;
    }
}

// Talks to the real session bus; only the folder's other way is recorded, and ends the wait.
class BusLauncher : public DesktopLauncher
{
public:
    void openUrl(const QUrl& url, const std::function<void()>& notOpened) override
    {
        opened.append(url.toLocalFile());
        // Ends the loop in which the test waits. quit() only marks the loop to end, so notOpened
        // still runs before exec() returns. It has no effect on a loop that is not running, so
        // this call has to arrive after exec() has started.
        waiting.quit();
        if (!openResult)
            notOpened();
    }
    QStringList opened;
    bool openResult = true;
    QEventLoop waiting;
};

// In a child process whose session bus is a private one without a file manager, stopped
// (SIGSTOP) before or after the first connection: each reveal returns while the bus cannot
// answer, and once it can, it says no file manager is there and the folder opens the other way;
// when that fails too, the box says so, late as it comes.
int revealWhileTheBusIsStopped(const QString& folder, const QString& file, bool connectFirst)
{
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {"--session", "--nofork", "--print-address", "--address=unix:path=" + folder + "/bus"});
    // The daemon prints its address once it can be reached, so output means it is ready. Exit code
    // 2 stands for a daemon that did not get this far within ten seconds.
    if (!daemon.waitForReadyRead(10000))
        return 2;
    // Has to be set before anything in this process uses the session bus, because the address is
    // read when the connection is made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());
    const pid_t pid = pid_t(daemon.processId());
    BusLauncher launcher;
    DesktopInteraction::setLauncher(&launcher);
    if (connectFirst) {
        DesktopInteraction::revealInExplorer(nullptr, folder + "/folder");
        // Runs until the folder is opened the other way. By then the bus has been asked and has
        // answered, so a connection exists before the daemon is stopped.
        launcher.waiting.exec();
    }
    ::kill(pid, SIGSTOP);
    // One entry if the first reveal was made, none otherwise. The comparison after the next reveal
    // thus looks only at what that one opened.
    const qsizetype before = launcher.opened.size();
    DesktopInteraction::revealInExplorer(nullptr, file);
    if (launcher.opened.size() != before)
        return 3; // it waited for the bus and gave up on it
    // Set only after the first check, so that the attempt made once the bus wakes up fails and
    // brings up the box.
    launcher.openResult = false;
    QString box;
    // Must be in place before the daemon continues, since the box comes up inside the waiting loop
    // and would hold it until closed.
    answerNextModal([&box](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal))
            box = message->text();
        modal->close();
    });
    ::kill(pid, SIGCONT);
    launcher.waiting.exec();
    ::kill(pid, SIGKILL);
    // The file cannot be shown selected, so its folder is opened. With a first connection the list
    // is the subfolder, then the folder around the file; without one, just the latter.
    QStringList expected{QFileInfo(file).absolutePath()};
    if (connectFirst)
        expected.prepend(folder + "/folder");
    return launcher.opened == expected && box == QLatin1String("The folder cannot be shown.") ? 0 : 1;
}

TEST_F(DesktopInteractionTest, revealDoesNotWaitForAHungBus)
{
    // In this style the child runs the test program anew and not as a fork of the current state,
    // so it starts without a bus connection left over from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool connectFirst : {false, true}) {
        // _Exit ends the child at once with the result as its code, without running static
        // destructors that might wait for the stopped bus.
        EXPECT_EXIT(std::_Exit(revealWhileTheBusIsStopped(m_dir.path(), path("model.fbx"), connectFirst)),
                    ::testing::ExitedWithCode(0), "")
            << (connectFirst ? "stopped after the first connection" : "stopped before the first connection");
    }
}

// Stopped and Missing differ in what a caller notices: a stopped daemon can still be connected to
// but never replies, while a missing one refuses the connection at once.
enum class Bus { Answering, Stopped, Missing };

// In a child process whose session bus is as given (a private one, answering or stopped, or
// none at all) and whose xdg-open sleeps: a request still running after the answer time ends in
// the box when the bus does not answer either, and counts as done otherwise. The box's text, or
// nothing; whether xdg-open was started in launched.
QString requestWithSleepingLauncher(const QString& folder, Bus bus, const std::function<void()>& request,
                                    bool boxExpected, bool& launched)
{
    QProcess daemon;
    if (bus == Bus::Missing) {
        // Nothing listens at this path, so connecting fails. Setting it also keeps the child away
        // from the real session bus of whoever runs the tests.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").toUtf8());
    } else {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--nofork", "--print-address", "--address=unix:path=" + folder + "/bus"});
        if (!daemon.waitForReadyRead(10000))
            return "no bus daemon";
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());
        if (bus == Bus::Stopped)
            ::kill(pid_t(daemon.processId()), SIGSTOP);
    }
    FakeXdgOpen xdgOpen(0, QString(), 30);
    const int answerTime = 200;
    // A short answer time, 200 milliseconds, keeps the cases quick while the started program
    // sleeps on well beyond it.
    DesktopLauncher launcher{std::chrono::milliseconds(answerTime)};
    DesktopInteraction::setLauncher(&launcher);
    QString box;
    answerNextModal([&box](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal))
            box = message->text();
        modal->close();
    });
    request();
    // The answer time and a question to the bus of as long decide; the box may take its time.
    const bool shown = QTest::qWaitFor([&box] { return !box.isEmpty(); }, (boxExpected ? 25 : 4) * answerTime);
    // Read before the launches are ended. It tells a request that never reached xdg-open from one
    // that started it and then gave up.
    launched = !xdgOpen.calls().isEmpty();
    endLaunches();
    return shown ? box : QString();
}

TEST_F(DesktopInteractionTest, onlyABusThatDoesNotAnswerEndsAWaitWithTheBox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto reveal = [this] { DesktopInteraction::revealInExplorer(nullptr, path("model.fbx")); };
    const auto link = [] { DesktopInteraction::openUrl(QUrl("https://example.org/")); };
    // An empty box text means that none may come up. The two stopped cases differ in launched: a
    // folder fails at the file manager's service, before xdg-open, while a link starts xdg-open
    // first and asks the bus afterwards.
    const struct
    {
        const char* name;
        Bus bus;
        std::function<void()> request;
        QString box;
        bool launched;
    } cases[] = {
        // xdg-open runs the program it started in the foreground.
        {"folder, bus answers", Bus::Answering, reveal, "", true},
        {"folder, no bus", Bus::Missing, reveal, "", true},
        // The file manager's service never answers, and xdg-open would not either.
        {"folder, bus stopped", Bus::Stopped, reveal, "The folder cannot be shown.", false},
        {"link, bus answers", Bus::Answering, link, "", true},
        {"link, no bus", Bus::Missing, link, "", true},
        {"link, bus stopped", Bus::Stopped, link, "The link cannot be opened.", true},
    };
    for (const auto& c : cases) {
        // Runs in the child and folds both results into an exit code. The text "no bus daemon"
        // matches none of the cases, so a daemon that does not start counts as a failure.
        const auto outcome = [&] {
            bool launched = false;
            const QString box = requestWithSleepingLauncher(m_dir.path(), c.bus, c.request, !c.box.isEmpty(), launched);
            return box == c.box && launched == c.launched ? 0 : 1;
        };
        EXPECT_EXIT(std::_Exit(outcome()), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

TEST_F(DesktopInteractionTest, editorTable)
{
    const QString html = path("page.HTML");
    // Each editor takes the line number in its own form: appended to the file after a colon, as a
    // separate argument, or as -n12 after the file. The program is recognised by its file name
    // whatever its case, as code.EXE shows. For sublime_text the subl program beside it is
    // started.
    const struct
    {
        const char* name;
        QString association;
        QStringList start;
        const char* used;
    } cases[] = {
        {"code", "C:\\Programs\\VS Code\\Code.exe", {"C:\\Programs\\VS Code\\Code.exe", "-g", html + ":12"}, ""},
        {"code on linux", "/opt/vscode/code.EXE", {"/opt/vscode/code.EXE", "-g", html + ":12"}, ""},
        {"webstorm", "/opt/jb/bin/webstorm.sh", {"/opt/jb/bin/webstorm.sh", "--line", "12", html}, ""},
        {"notepad++", "C:\\npp\\notepad++.exe", {"C:\\npp\\notepad++.exe", html, "-n12"}, ""},
        {"sublime", "/opt/st/sublime_text.exe", {"/opt/st/subl.exe", html + ":12"}, ""},
    };
    for (const auto& c : cases) {
        m_launcher.calls.clear();
        m_launcher.association = c.association;
        QString used;
        EXPECT_TRUE(DesktopInteraction::openInEditor(html, 12, &used)) << c.name;
        // The editor for an HTML file is looked up under "js", not under the file's own suffix,
        // and the lookup comes before the start.
        const QList<QStringList> expected = {{"association", "js"}, QStringList{"start"} + c.start};
        EXPECT_EQ(m_launcher.calls, expected) << c.name;
        // Reports the associated program, even where a different one was started, as with subl.
        EXPECT_EQ(used, c.association) << c.name;
    }
}

TEST_F(DesktopInteractionTest, editorFallsBackToTheDefaultApplicationSafely)
{
    // Line -1 skips the lookup and leaves used alone. Without an association, or with the sublime
    // name in capitals, the default application opens the file. A failed start returns false and
    // is not followed by another attempt, and programs are refused with or without a line.
    const struct
    {
        const char* name;
        QString file;
        int line;
        QString association;
        bool startResult;
        bool result;
        QList<QStringList> calls;
        const char* used;
    } cases[] = {
        {"no line", path("model.fbx"), -1, "/x/Code.exe", true, true, {{"open", path("model.fbx")}}, "before"},
        {"no association", path("model.fbx"), 3, "", true, true, {{"association", "fbx"}, {"open", path("model.fbx")}},
         "default"},
        {"sublime in capitals", path("model.fbx"), 3, "/x/SUBLIME_TEXT.EXE", true, true,
         {{"association", "fbx"}, {"open", path("model.fbx")}}, "/x/SUBLIME_TEXT.EXE"},
        {"failed start reported", path("model.fbx"), 3, "/x/Code.exe", false, false,
         {{"association", "fbx"}, {"start", "/x/Code.exe", "-g", path("model.fbx") + ":3"}}, "/x/Code.exe"},
        {"executable never opened", path("tool.sh"), -1, "", true, false, {}, "before"},
        {"desktop file never opened", path("launch.desktop"), 2, "", true, false, {{"association", "desktop"}},
         "default"},
    };
    for (const auto& c : cases) {
        m_launcher.calls.clear();
        m_launcher.association = c.association;
        m_launcher.startResult = c.startResult;
        // With line -1 the text is filled in beforehand to show that the call leaves it untouched.
        // In the other cases it starts empty, so the expected text must come from the call.
        QString used = c.line == -1 ? QStringLiteral("before") : QString();
        EXPECT_EQ(DesktopInteraction::openInEditor(c.file, c.line, &used), c.result) << c.name;
        EXPECT_EQ(m_launcher.calls, c.calls) << c.name;
        EXPECT_EQ(used, QString::fromLatin1(c.used)) << c.name;
    }
    // The last argument is optional. The launcher still has the empty association of the last
    // case, so the file goes to the default application and the call succeeds.
    EXPECT_TRUE(DesktopInteraction::openInEditor(path("model.fbx"), 3, nullptr));
}

// Paints the current item as a focused view would; the style draws a focus frame for it.
QImage paintFocused(QStyledItemDelegate& delegate, const QModelIndex& index, QStyle* style)
{
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 24);
    option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_HasFocus;
    option.palette = style->standardPalette();
    // The widget only carries the style: a QStyledItemDelegate paints with the style of
    // option.widget. setStyle does not take ownership, so the caller's style outlives this widget
    // and can serve for the next picture.
    QWidget widget;
    widget.setStyle(style);
    option.widget = &widget;
    option.styleObject = nullptr;
    delegate.paint(&painter, option, index);
    return image;
}

TEST_F(DesktopInteractionTest, delegateDropsOnlyTheFocusFrame)
{
    // A fixed style makes the pictures independent of the desktop the tests run on.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("item"));
    QStyledItemDelegate plain;
    GStyledItemDelegate ours(nullptr);
    // The reference picture. It is painted with the same item, size, state and style as the later
    // one, so only the delegate differs.
    const QImage plainFocused = paintFocused(plain, model.index(0, 0), style.get());

    QStyleOptionViewItem option;
    option.state = QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver;
    // Called directly to see the state flags themselves: just the focus flag may go, while
    // selection, hover and the item's text must come through as the base class sets them.
    ours.initStyleOption(&option, model.index(0, 0));
    EXPECT_FALSE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_Selected);
    EXPECT_TRUE(option.state & QStyle::State_MouseOver);
    EXPECT_EQ(option.text, QStringLiteral("item"));

    // The plain delegate's picture differs from ours only by the frame, which ours leaves out.
    const QImage oursFocused = paintFocused(ours, model.index(0, 0), style.get());
    EXPECT_NE(plainFocused, oursFocused);
}

} // namespace
