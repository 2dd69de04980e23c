#pragma once

#include "GCrashLogCollectorImpl.h"

// Reads "*.dmp" of the crash folder newest first (equal times in name order ignoring case), so
// the first dump is the one of the latest crash. Dumps that cannot be read
// and links are left out without a message; a folder that is not this user's own yields
// nothing, so no other user can slip files into a crash report.
class GCrashLogCollectorImplLinux : public GCrashLogCollectorImpl
{
public:
    QStringList collect(const QDateTime& since) override;
};
