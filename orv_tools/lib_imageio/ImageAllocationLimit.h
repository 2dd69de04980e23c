#pragma once

#include <QString>

// Our own decoders obey the allocation limit that Qt's image readers obey
// (QImageReader::allocationLimit(), in MiB, 0 for none): an image is refused when its 32-bit
// pixels take more bytes than the limit. Checked before allocating, so a small file cannot make
// us claim gigabytes.
class ImageAllocationLimit
{
public:
    static bool exceeded(qint64 width, qint64 height);
    // Checked where a header is read, before anything is allocated or traced from the size:
    // throws Error naming the file and the size its header declares when the limit is exceeded.
    static void check(const QString& path, qint64 width, qint64 height);
};
