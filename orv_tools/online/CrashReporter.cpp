/*
 * Collects the crash dumps and, if there are any, runs the feedback form in its own event loop,
 * returning when the user closes it.
 */
#include "CrashReporter.h"

#include "FeedbackDialog.h"

#include <GApplication.h>
#include <GCrashLogCollector.h>
#include <GLogStream.h>

void runCrashReporter()
{
    const QStringList dumps = GCrashLogCollector().collect();
    if (dumps.isEmpty())
        return;
    if (dumps.size() > 1)
        gInfo() << "reporting the newest crash," << int(dumps.size() - 1) << "older crash dumps not offered";
    if (GApplication* application = GApplication::instance())
        application->setCrashReportMode(true);
    // Relies on collect() listing the newest dump first.
    FeedbackDialog dialog(nullptr, QVariantMap(), QStringList(), dumps.first());
    dialog.exec();
}
