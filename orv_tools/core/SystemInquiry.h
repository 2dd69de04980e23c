#pragma once

#include <QByteArray>
#include <QtGlobal>

// Answers about the host the process runs on.
class SystemInquiry
{
public:
    // The process-wide object, created on first use; the first call comes from one thread.
    static SystemInquiry* instance();

    virtual ~SystemInquiry() = default;

    // Installed memory in MB, rounded to whole GB; 0 when the system does not tell.
    virtual int physicalMemory() const;

    // Total memory in KB from the text of /proc/meminfo; 0 when it has no MemTotal line.
    static qint64 memTotalKilobytes(const QByteArray& meminfo);
    // KB to MB (integer division), then rounded to whole GB, halves away from zero, in MB.
    static int roundedMegabytes(qint64 kilobytes);
};
