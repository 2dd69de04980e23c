// Runs the application object the way the program does, in a process of its own, and prints
// what happened: for the start-up tests (crash-report switch, launch order, command-line
// documents) and for screenshots of a document window.
//   --no-document-ui --actions    prints the sizes of the action lists
//   --early=PATH                  opens PATH before the launch
//   --file-open-event=PATH        sends a file-open event for PATH before the launch
//   --screenshot=FILE             shows a document window with its File menu open and saves
//                                 the screen to FILE (needs a real display server)
#include "GAction.h"
#include "GOnlineServices.h"
#include "GToolBar.h"
#include "StyleSheets.h"
#include "TestApplication.h"
#include "TestDocumentWindow.h"
#include "Theme.h"

#include <DependencyRegistry.h>

#include <QFileOpenEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void say(const QString& line)
{
    // Output to a pipe is buffered in blocks, so each line is flushed to keep it even when the
    // process ends abruptly.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class ProbeOnlineServices : public GOnlineServices
{
public:
    using GOnlineServices::GOnlineServices;
    void runCrashReporter() override { say("crash reporter"); }
    void trackStart() override { say("track start"); }
    void checkUpdatesInBackground() override { say("update check"); }
    void enableNetwork() override { say("network"); }
};

class ProbeApplication : public TestApplication
{
public:
    ProbeApplication(int& argc, char** argv, bool noDocumentUi)
        : TestApplication(argc, argv, "orv_application_probe_unit_tests", noDocumentUi)
    {
    }

    void launchAsync() override
    {
        GApplication::launchAsync();
        for (const QString& document : commandLineDocuments())
            queueOpenFile(document);
        openQueuedFiles();
        // Printed after the queue was opened, so the lines show the order of loading, not the
        // order of the requests.
        for (const QString& file : TestDocumentWindow::loadLog())
            say("opened " + file);
        launchAsyncNetworkTasks();
        // Ends the exec() in main. Without a running loop exit() has no effect, so this method
        // must be called from inside it.
        QCoreApplication::exit(0);
    }
};

// Gives the text after "name=", "yes" for the bare switch and an empty string when it is absent;
// the first match wins. For --early=/a.tdoc the prefix is 8 characters long and /a.tdoc is
// returned, while a bare "--early=" counts as not given.
QString option(int argc, char** argv, const char* name)
{
    const QByteArray prefix = QByteArray(name) + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.constData(), size_t(prefix.size())) == 0)
            return QString::fromLocal8Bit(argv[i] + prefix.size());
        if (std::strcmp(argv[i], name) == 0)
            return QStringLiteral("yes");
    }
    return QString();
}

int takeScreenshot(const QString& file)
{
    installTheme(qApp, applicationBaseStyleSheet);
    auto* window = new TestDocumentWindow;
    window->setFileName(QStringLiteral("/home/user/Projects/Crates.tdoc"));
    GToolBar toolBar(QStringLiteral("Toolbar"), window);
    for (QAction* action : GApplication::instance()->documentActions())
        toolBar.addAction(action);
    toolBar.addAction(window->saveAction());
    toolBar.addSpacer(true);
    toolBar.addAction(GApplication::instance()->tutorialsAction());
    toolBar.addAction(GApplication::instance()->feedbackAction());
    toolBar.addToMainWindow(window);
    window->resize(900, 560);
    window->move(40, 40);
    window->show();
    QTimer::singleShot(300, window, [window] {
        window->fileMenu->popup(window->mapToGlobal(window->menuBar()->actionGeometry(window->fileMenu->menuAction()).bottomLeft()));
    });
    int result = 1;
    // Fires 600 ms after the menu pops up. The screen is grabbed, not the window, because the menu
    // is a window of its own; 1000 by 660 covers the frame that starts at 40,40 and measures 900
    // by 560.
    QTimer::singleShot(900, window, [&result, file] {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1000, 660);
        result = shot.save(file) ? 0 : 1;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    DependencyRegistry::instance().registerType<GOnlineServices, ProbeOnlineServices, QString>(GOnlineServices::key);
    ProbeApplication app(argc, argv, !option(argc, argv, "--no-document-ui").isEmpty());
    say("constructed");
    registerTestDocumentTypes();

    if (!option(argc, argv, "--actions").isEmpty()) {
        say(QStringLiteral("file %1 document %2 application %3 help %4 window menu %5")
                .arg(app.fileActions().size())
                .arg(app.documentActions().size())
                .arg(app.applicationActions().size())
                .arg(app.helpActions().size())
                .arg(app.windowMenu() ? "yes" : "no"));
        return 0;
    }
    const QString screenshot = option(argc, argv, "--screenshot");
    if (!screenshot.isEmpty())
        return takeScreenshot(screenshot);

    const QString early = option(argc, argv, "--early");
    if (!early.isEmpty())
        app.openFile(early);
    const QString fileOpenEvent = option(argc, argv, "--file-open-event");
    if (!fileOpenEvent.isEmpty()) {
        QFileOpenEvent event(fileOpenEvent);
        QCoreApplication::sendEvent(&app, &event);
    }
    // Waits for exec() to start, so that the exit at the end of the launch finds a loop to stop.
    QTimer::singleShot(0, &app, [&app] { app.launchAsync(); });
    return QCoreApplication::exec();
}
