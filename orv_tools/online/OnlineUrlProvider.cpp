/*
 * Lets environment variables replace the base addresses of GUrlProvider; they are read at each
 * call, and httpsOverride falls back to the inherited address when a value is unusable.
 */
#include "OnlineUrlProvider.h"

#include "OnlineRequests.h"

#include <DependencyRegistry.h>
#include <GApplicationAddons.h>

void OnlineUrlProvider::registerClass()
{
    DependencyRegistry::instance().registerType<GUrlProvider, OnlineUrlProvider, QString>(GApplicationAddons::urlProviderKey);
}

QString OnlineUrlProvider::webBaseUrl() const
{
    return OnlineRequests::httpsOverride("ORV_WEB_BASE_URL", GUrlProvider::webBaseUrl());
}

QString OnlineUrlProvider::apiBaseUrl() const
{
    return OnlineRequests::httpsOverride("ORV_API_BASE_URL", GUrlProvider::apiBaseUrl());
}
