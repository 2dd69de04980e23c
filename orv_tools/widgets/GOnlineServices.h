#pragma once

#include <QString>

// What the application object needs of the online layer (crash-report form, updater, usage
// statistics), which lies above it. The online layer registers its own class in the
// DependencyRegistry under `key`; without one this class serves, and every call does nothing.
// Constructing must start no network work: the application makes the object before it knows
// whether it runs at all.
class GOnlineServices
{
public:
    static const QString key;

    // The argument is the application's product code.
    explicit GOnlineServices(const QString& productCode);
    virtual ~GOnlineServices();

    // Shows the crash-report form, modally, when crash dumps newer than the last check exist.
    virtual void runCrashReporter();
    // The usage event of one program start.
    virtual void trackStart();
    // The update check that says nothing when there is no update or the check fails.
    virtual void checkUpdatesInBackground();
    // The update check the user asked for: it reports a failure or that nothing is new.
    virtual void checkUpdatesInteractively();
    // Lets the usage statistics use the network and send what they held back.
    virtual void enableNetwork();

    QString productCode() const { return m_productCode; }

private:
    QString m_productCode;
};
