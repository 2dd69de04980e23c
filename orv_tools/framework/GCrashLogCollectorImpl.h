#pragma once

#include <QDateTime>
#include <QStringList>

// The platform part of crash-dump collection: finds the dumps of the crash folder and encodes
// each for sending as Base64 of Qt's compressed-byte-array form (a 32-bit big-endian count
// of the plain bytes, then a zlib stream at the default level).
class GCrashLogCollectorImpl
{
public:
    // The platform's collector; the caller owns it.
    static GCrashLogCollectorImpl* create();

    virtual ~GCrashLogCollectorImpl() = default;
    // The encoded dumps modified at or after since (equal times count as new).
    virtual QStringList collect(const QDateTime& since) = 0;
};
