// A document application in a process of its own that serves the single-instance socket named
// by ORV_INSTANCE_SOCKET: prints "serving", then "opened PATH" for the first document it opens
// and ends. A second start with documents hands them over and ends before its event loop.
#include "TestApplication.h"
#include "TestDocumentWindow.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    TestApplication app(argc, argv, "orv_instance_probe_unit_tests");
    if (app.handOverToRunningInstance())
        return 0;
    registerTestDocumentTypes();
    std::printf("serving\n");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (TestDocumentWindow::loadLog().isEmpty())
            return;
        std::printf("opened %s\n", TestDocumentWindow::loadLog().first().toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start(20);
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
    QTimer::singleShot(0, &app, [&app] {
        app.launchAsync();
        app.openQueuedFiles();
    });
    return QCoreApplication::exec();
}
