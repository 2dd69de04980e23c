#include "TestApplication.h"

#include <GSettingsBase.h>

namespace {

// Runs before the application object exists: its constructor already reads settings.
char** withSettingsInMemory(char** argv)
{
    GSettingsBase::setMemoryOnly(true);
    return argv;
}

} // namespace

TestApplication::TestApplication(int& argc, char** argv, const char* name, bool noDocumentUi)
    : GApplication(argc, withSettingsInMemory(argv), name, "Orvanta Tests", QStringLiteral("ovx"), noDocumentUi)
{
}

TestApplication* TestApplication::instance()
{
    return qobject_cast<TestApplication*>(QCoreApplication::instance());
}
