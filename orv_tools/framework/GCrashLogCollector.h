#pragma once

#include <QStringList>

#include <memory>

class GCrashLogCollectorImpl;

// Finds the crash dumps that appeared since the last look. Dumps are never deleted or moved:
// only the stored time of the last look ("crashlogger-last-check") decides what is new, and
// without one the current time serves, so older dumps are never offered.
class GCrashLogCollector
{
public:
    GCrashLogCollector();
    ~GCrashLogCollector();

    // The encoded dumps new since the last look, newest first; moves the last look to now,
    // also when nothing was found.
    QStringList collect();

private:
    std::unique_ptr<GCrashLogCollectorImpl> m_impl;
};
