#include "SystemInquiryLinux.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {
// procfs and sysfs report a size of 0, so read until the end instead of by size.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QString SystemInquiryLinux::osName() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osType() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osVersion() const
{
    return QSysInfo::productVersion();
}

QString SystemInquiryLinux::osMainVersion() const
{
    return mainVersion(osVersion());
}

QString SystemInquiryLinux::computerName() const
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString SystemInquiryLinux::userName() const
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return QStringLiteral("-");
    return QString::fromUtf8(found->pw_name);
}

int SystemInquiryLinux::physicalMemory() const
{
    return roundedMegabytes(memTotalKilobytes(readAll(QStringLiteral("/proc/meminfo"))));
}

QString SystemInquiryLinux::cpuName() const
{
    return cpuNameFromCpuinfo(readAll(QStringLiteral("/proc/cpuinfo")));
}

QString SystemInquiryLinux::formFactor() const
{
    return formFactorFromPowerSupplies(QStringLiteral("/sys/class/power_supply"));
}

namespace {

QString firstCpuinfoValue(const QByteArray& cpuinfo, const QByteArray& key)
{
    for (const QByteArray& line : cpuinfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != key)
            continue;
        return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}

} // namespace

QString SystemInquiryLinux::cpuNameFromCpuinfo(const QByteArray& cpuinfo)
{
    return firstCpuinfoValue(cpuinfo, "model name");
}

QString SystemInquiryLinux::cpuVendor() const
{
    return cpuVendorFromCpuinfo(readAll(QStringLiteral("/proc/cpuinfo")));
}

QString SystemInquiryLinux::cpuVendorFromCpuinfo(const QByteArray& cpuinfo)
{
    return firstCpuinfoValue(cpuinfo, "vendor_id").toLower();
}

QString SystemInquiryLinux::formFactorFromPowerSupplies(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return QStringLiteral("unknown");
    // The entries are links to the devices, so links must be followed.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString supply = dir.filePath(name);
        if (readAll(supply + QStringLiteral("/type")).trimmed() != "Battery")
            continue;
        if (readAll(supply + QStringLiteral("/scope")).trimmed() == "Device")
            continue;
        return QStringLiteral("laptop");
    }
    return QStringLiteral("desktop");
}

QString SystemInquiryLinux::mainVersion(const QString& version)
{
    qsizetype digits = 0;
    while (digits < version.size() && version.at(digits).isDigit() && version.at(digits).unicode() < 128)
        ++digits;
    return digits > 0 ? version.left(digits) : version;
}
