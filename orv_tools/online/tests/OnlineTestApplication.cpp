#include "OnlineTestApplication.h"

#include <GSettingsBase.h>
#include <OnlineUrlProvider.h>

namespace {

// Runs before the application object exists, which reads settings and creates its provider.
char** prepared(char** argv)
{
    GSettingsBase::setMemoryOnly(true);
    OnlineUrlProvider::registerClass();
    return argv;
}

} // namespace

OnlineTestApplication::OnlineTestApplication(int& argc, char** argv)
    : GApplication(argc, prepared(argv), "orv_online_unit_tests", "Orvanta Tests", QStringLiteral("ovx"), true)
{
}
