#pragma once

#include <GOnlineServices.h>

// The online layer as the application object reaches it: the start message and the network
// switch of the usage statistics. The crash-report form and the update check are not here yet.
class OnlineServices : public GOnlineServices
{
public:
    using GOnlineServices::GOnlineServices;

    // Makes the application object create this class; call before it exists.
    static void registerClass();

    void trackStart() override;
    void enableNetwork() override;
};
