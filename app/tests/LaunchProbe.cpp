// The application's launch in a process of its own, observed from inside: started like the
// program (same services, same application object, same arguments), it prints every modal
// widget that comes up and closes it (message boxes with OK, the consent question declined, or
// accepted when ORV_PROBE_CONSENT is "accept"),
// then, once nothing has come up for a while, one line per open main window and "running",
// and quits the way the Exit action does. With ORV_PROBE_OPENS set to a number it waits, before
// that, until as many files were asked to open (from its own command line or handed over by
// later starts).
//   modal <class> <title>|<text>
//   window <file name or "untitled"> toolbar <action texts joined by "|">
// With ORV_SCREENSHOT_DIR set, the first window with a model also gets its first material
// selected and is saved there as main-window-<ORV_COLOR_SCHEME>.png before the report.
#include <MainWindow.h>
#include <OrvantaApplication.h>

#include <ConsentQuestion.h>
#include <GApplicationAddons.h>
#include <GMainWindow.h>
#include <GraphicsModelFile.h>
#include <ItemSelectionModel.h>
#include <Material.h>
#include <MetricsSender.h>
#include <ProjectController.h>
#include <PropertyListT.h>
#include <Scene.h>
#include <OnlineServices.h>
#include <OnlineUrlProvider.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace {

constexpr int QuietMs = 400;

void report(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void answer(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        report(QStringLiteral("modal QMessageBox %1|%2").arg(box->windowTitle(), box->text()));
        box->accept();
    } else if (auto* question = qobject_cast<ConsentQuestion*>(modal)) {
        report(QStringLiteral("modal ConsentQuestion %1|").arg(question->windowTitle()));
        if (qEnvironmentVariable("ORV_PROBE_CONSENT") == QLatin1String("accept"))
            question->accept();
        else
            question->reject();
    } else {
        report(QStringLiteral("modal %1 %2|").arg(modal->metaObject()->className(), modal->windowTitle()));
        modal->close();
    }
}

void saveScreenshot(const QString& folder)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MainWindow*>(widget);
        if (!window || !window->isVisible() || window->project()->modelFileList()->isEmpty())
            continue;
        const Scene* scene = window->project()->modelFileList()->at(0)->scene();
        if (scene && !scene->materials().isEmpty())
            window->controller()->selectionModel()->setSelection({scene->materials().first()});
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        const QString name = QStringLiteral("%1/main-window-%2.png").arg(folder, qEnvironmentVariable("ORV_COLOR_SCHEME"));
        report(QStringLiteral("screenshot %1 %2").arg(name, window->grab().save(name) ? "saved" : "failed"));
        return;
    }
}

void reportWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<GMainWindow*>(widget);
        if (!window || !window->isVisible())
            continue;
        QStringList texts;
        if (auto* toolBar = window->findChild<QToolBar*>()) {
            for (QAction* action : toolBar->actions()) {
                if (!action->text().isEmpty())
                    texts.append(action->text());
            }
        }
        report(QStringLiteral("window %1 toolbar %2")
                   .arg(window->fileName().isEmpty() ? QStringLiteral("untitled") : window->fileName(),
                        texts.join(QLatin1Char('|'))));
    }
}

} // namespace

int main(int argc, char** argv)
{
    GApplicationAddons::initEnvironment();
    OnlineUrlProvider::registerClass();
    OnlineServices::registerClass();
    OrvantaApplication application(argc, argv);
    if (application.handOverToRunningInstance())
        return 0;

    int awaitedOpens = qEnvironmentVariableIntValue("ORV_PROBE_OPENS");
    QObject::connect(&application, &GApplication::fileOpenRequest, [&] { --awaitedOpens; });
    QElapsedTimer quiet;
    quiet.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            quiet.restart();
        } else if (quiet.elapsed() > QuietMs && awaitedOpens <= 0) {
            poll.stop();
            if (const QString shots = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !shots.isEmpty())
                saveScreenshot(shots);
            reportWindows();
            report(QStringLiteral("running"));
            // What the statistics sent is to arrive before the quit drops it.
            if (MetricsSender* sender = MetricsSender::instance())
                sender->waitForPendingReplies();
            application.closeAllWindowsAndQuit();
        }
    });
    poll.start(20);
    return application.exec();
}
