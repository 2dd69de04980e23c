#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Answers about the host the process runs on, computed anew on every call. The answers go
// into usage statistics, the feedback form and the update check; the installed memory sets
// the packer's memory budget.
class SystemInquiry
{
public:
    // The process-wide object, created on first use.
    static SystemInquiry* instance();
    // Deletes the current object and makes the given one (owned from now on) the process-wide
    // one; for start-up and tests, while no other thread asks.
    static void setInstance(SystemInquiry* inquiry);

    virtual ~SystemInquiry() = default;

    virtual QString osName() const = 0;
    virtual QString osType() const = 0;
    virtual QString osVersion() const = 0;
    virtual QString osMainVersion() const = 0;
    virtual QString computerName() const = 0;
    // "-" when the login name cannot be read.
    virtual QString userName() const = 0;
    // Installed memory in MB, rounded to whole GB; 0 when the system does not tell.
    virtual int physicalMemory() const = 0;
    // Empty when the processor does not name itself.
    virtual QString cpuName() const;
    // The processor maker's own name in lower case ("genuineintel"); empty when unknown.
    virtual QString cpuVendor() const;
    // "desktop", "laptop" or "unknown".
    virtual QString formFactor() const;

    // osName and osVersion with one blank between them.
    QString osDescription() const;

    // Total memory in KB from the text of /proc/meminfo; 0 when it has no MemTotal line.
    static qint64 memTotalKilobytes(const QByteArray& meminfo);
    // KB to MB (integer division), then rounded to whole GB, halves away from zero, in MB.
    static int roundedMegabytes(qint64 kilobytes);
    // Windows 11 still reports itself as 10.0; only its build number (22000 on) tells.
    static QString windowsMainVersion(int major, int minor, int micro);
};
