#include "OrvantaApplication.h"

#include <GApplicationAddons.h>
#include <GLogServer.h>
#include <GSettings.h>
#include <MetricsSender.h>
#include <OnlineServices.h>
#include <OnlineUrlProvider.h>

#include <QTextStream>

namespace {

// Everything but the few keys that identify the installation to the usage statistics.
void flushSettings()
{
    QTextStream out(stdout);
    out << "Flushing all settings" << Qt::endl;
    GSettings().removeAllExcept(GSettings::persistentKeys());
}

} // namespace

int main(int argc, char** argv)
{
    // Before the application object: its constructor handles "--report-crash" with the online
    // layer and takes its URL provider from the registry. The resource tree it loads the
    // window icon from is registered by initEnvironment.
    GApplicationAddons::initEnvironment();
    OnlineUrlProvider::registerClass();
    OnlineServices::registerClass();
    GLogServer::setLevelMask(0x7fffffff);

    OrvantaApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Enable before disable, so that both together leave the statistics off; both before the
    // flush, which then removes what they stored, and before the documents go to a running
    // instance, which ends this start.
    if (arguments.contains(QStringLiteral("--enable-tracking")))
        MetricsSender::instance()->setTrackingEnabled(true);
    if (arguments.contains(QStringLiteral("--disable-tracking")))
        MetricsSender::instance()->setTrackingEnabled(false);
    if (arguments.contains(QStringLiteral("--flushsettings"))) {
        flushSettings();
        return 0;
    }
    if (application.handOverToRunningInstance())
        return 0;
    return application.exec();
}
