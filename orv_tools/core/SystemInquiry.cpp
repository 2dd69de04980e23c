#include "SystemInquiry.h"

#include <QFile>

#include <cmath>

SystemInquiry* SystemInquiry::instance()
{
    static SystemInquiry inquiry;
    return &inquiry;
}

int SystemInquiry::physicalMemory() const
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // procfs reports a size of 0, so read until the end instead of by size.
    return roundedMegabytes(memTotalKilobytes(file.readAll()));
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
