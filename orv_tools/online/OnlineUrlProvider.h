#pragma once

#include <GUrlProvider.h>

// The URL provider of the application: the built-in addresses, unless ORV_WEB_BASE_URL or
// ORV_API_BASE_URL name other https addresses (test services, staging servers).
class OnlineUrlProvider : public GUrlProvider
{
public:
    using GUrlProvider::GUrlProvider;

    // Makes the application object create this provider; call before it exists.
    static void registerClass();

    QString webBaseUrl() const override;
    QString apiBaseUrl() const override;
};
