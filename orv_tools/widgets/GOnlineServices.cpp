/*
 * Supplies empty bodies for the service calls, so this class can be created itself and a derived
 * class overrides just what it serves.
 */
#include "GOnlineServices.h"

const QString GOnlineServices::key = QStringLiteral("GApplication::OnlineServices");

GOnlineServices::GOnlineServices(const QString& productCode) : m_productCode(productCode)
{
}

GOnlineServices::~GOnlineServices() = default;

void GOnlineServices::runCrashReporter()
{
}

void GOnlineServices::trackStart()
{
}

void GOnlineServices::checkUpdatesInBackground()
{
}

void GOnlineServices::checkUpdatesInteractively()
{
}

void GOnlineServices::enableNetwork()
{
}
