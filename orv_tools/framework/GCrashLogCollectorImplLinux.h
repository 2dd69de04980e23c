#pragma once

#include "GCrashLogCollectorImpl.h"

// Reads "*.dmp" of the crash folder in name order ignoring case. Dumps that cannot be read
// and links are left out without a message; a folder that is not this user's own yields
// nothing, so no other user can slip files into a crash report.
class GCrashLogCollectorImplLinux : public GCrashLogCollectorImpl
{
public:
    QStringList collect(const QDateTime& since) override;
};
