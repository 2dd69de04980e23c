#include "OnlineServices.h"

#include "CrashReporter.h"
#include "MetricsSender.h"

#include <DependencyRegistry.h>

void OnlineServices::registerClass()
{
    DependencyRegistry::instance().registerType<GOnlineServices, OnlineServices, QString>(GOnlineServices::key);
}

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
