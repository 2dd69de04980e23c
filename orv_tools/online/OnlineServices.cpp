/*
 * Forwards the application object's online calls: update checks to the AutoUpdater owned here,
 * statistics calls to the process-wide MetricsSender, which are skipped while there is none.
 */
#include "OnlineServices.h"

#include "AutoUpdater.h"
#include "CrashReporter.h"
#include "MetricsSender.h"

#include <DependencyRegistry.h>

OnlineServices::OnlineServices(const QString& productCode)
    : GOnlineServices(productCode), m_autoUpdater(std::make_unique<AutoUpdater>())
{
}

// Defined here because the unique_ptr needs the complete AutoUpdater type to delete it.
OnlineServices::~OnlineServices() = default;

void OnlineServices::registerClass()
{
    DependencyRegistry::instance().registerType<GOnlineServices, OnlineServices, QString>(GOnlineServices::key);
}

// The leading :: selects the free function; without it the method would call itself.
void OnlineServices::runCrashReporter()
{
    ::runCrashReporter();
}

void OnlineServices::trackStart()
{
    if (MetricsSender* sender = MetricsSender::instance())
        sender->trackStart(productCode());
}

void OnlineServices::enableNetwork()
{
    if (MetricsSender* sender = MetricsSender::instance())
        sender->enableNetwork();
}

void OnlineServices::checkUpdatesInBackground()
{
    m_autoUpdater->checkInBackground();
}

void OnlineServices::checkUpdatesInteractively()
{
    m_autoUpdater->checkInteractively();
}
