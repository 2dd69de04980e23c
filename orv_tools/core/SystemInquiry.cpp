#include "SystemInquiry.h"

#include "SystemInquiryLinux.h"

#include <QList>

#include <cmath>

namespace {
// Created on first use, safely also when worker threads ask first.
SystemInquiry*& current()
{
    static SystemInquiry* inquiry = new SystemInquiryLinux;
    return inquiry;
}
} // namespace

SystemInquiry* SystemInquiry::instance()
{
    return current();
}

void SystemInquiry::setInstance(SystemInquiry* inquiry)
{
    delete current();
    current() = inquiry;
}

QString SystemInquiry::cpuName() const
{
    return QString();
}

QString SystemInquiry::cpuVendor() const
{
    return QString();
}

QString SystemInquiry::formFactor() const
{
    return QStringLiteral("unknown");
}

QString SystemInquiry::osDescription() const
{
    return QStringLiteral("%1 %2").arg(osName(), osVersion());
}

qint64 SystemInquiry::memTotalKilobytes(const QByteArray& meminfo)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        QByteArray value = line.mid(int(sizeof("MemTotal:")) - 1).trimmed();
        if (value.endsWith("kB"))
            value.chop(2);
        bool ok = false;
        const qint64 kilobytes = value.trimmed().toLongLong(&ok);
        return ok && kilobytes > 0 ? kilobytes : 0;
    }
    return 0;
}

int SystemInquiry::roundedMegabytes(qint64 kilobytes)
{
    const qint64 megabytes = kilobytes / 1024;
    const double gigabytes = std::round(double(megabytes) * (1.0 / 1024.0));
    return int(gigabytes) * 1024;
}

QString SystemInquiry::windowsMainVersion(int major, int minor, int micro)
{
    if (major == 10 && minor == 0 && micro >= 22000)
        return QStringLiteral("11");
    return QString::number(major);
}
