#pragma once

#include <GOnlineServices.h>

#include <memory>

class AutoUpdater;

// The online layer as the application object reaches it: the crash-report form, the start
// message and the network switch of the usage statistics, and the update checks.
class OnlineServices : public GOnlineServices
{
public:
    explicit OnlineServices(const QString& productCode);
    ~OnlineServices() override;

    // Makes the application object create this class; call before it exists.
    static void registerClass();

    void runCrashReporter() override;
    void trackStart() override;
    void enableNetwork() override;
    void checkUpdatesInBackground() override;
    void checkUpdatesInteractively() override;

private:
    // Lives as long as the application; makes no request until a check runs.
    std::unique_ptr<AutoUpdater> m_autoUpdater;
};
