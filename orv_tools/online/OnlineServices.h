#pragma once

#include <GOnlineServices.h>

// The online layer as the application object reaches it: the crash-report form, the start
// message and the network switch of the usage statistics. The update check is not here yet.
class OnlineServices : public GOnlineServices
{
public:
    using GOnlineServices::GOnlineServices;

    // Makes the application object create this class; call before it exists.
    static void registerClass();

    void runCrashReporter() override;
    void trackStart() override;
    void enableNetwork() override;
};
