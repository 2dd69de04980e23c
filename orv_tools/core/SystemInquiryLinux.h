#pragma once

#include "SystemInquiry.h"

// Host answers from Qt's system information, the password database, /proc and /sys.
class SystemInquiryLinux : public SystemInquiry
{
public:
    QString osName() const override;
    QString osType() const override;
    // The distribution's version ("12", "22.04").
    QString osVersion() const override;
    // The leading number of osVersion.
    QString osMainVersion() const override;
    // "-" when the host name cannot be read.
    QString computerName() const override;
    QString userName() const override;
    int physicalMemory() const override;
    QString cpuName() const override;
    QString cpuVendor() const override;
    QString formFactor() const override;

    // The first "model name" of /proc/cpuinfo text, trimmed; empty without one.
    static QString cpuNameFromCpuinfo(const QByteArray& cpuinfo);
    // The first "vendor_id" of /proc/cpuinfo text in lower case; empty without one.
    static QString cpuVendorFromCpuinfo(const QByteArray& cpuinfo);
    // From a power-supply class folder (/sys/class/power_supply): a system battery makes a
    // laptop, none a desktop; a folder that cannot be listed gives "unknown". Batteries of
    // devices (a wireless mouse) do not count.
    static QString formFactorFromPowerSupplies(const QString& folder);
    // The leading digits of a version text; the text itself when it has none.
    static QString mainVersion(const QString& version);
};
