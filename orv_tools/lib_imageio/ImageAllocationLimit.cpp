/*
 * Compares an image's declared size, at four bytes per pixel, with Qt's current allocation limit
 * and throws when it is larger.
 */
#include "ImageAllocationLimit.h"

#include "Error.h"

#include <QImageReader>

#include <cmath>

namespace {

constexpr qint64 Mebi = 1024 * 1024;

} // namespace

bool ImageAllocationLimit::exceeded(qint64 width, qint64 height)
{
    const qint64 limit = QImageReader::allocationLimit();
    // Header fields reach 2^32 each: compared by division, the product never overflows.
    const qint64 pixels = limit * Mebi / 4;
    // A limit of 256 gives 67108864 pixels, so at width 8192 a height of 8192 passes and 8193 does
    // not. Sizes of zero or less never exceed.
    return limit > 0 && width > 0 && height > pixels / width;
}

void ImageAllocationLimit::check(const QString& path, qint64 width, qint64 height)
{
    if (!exceeded(width, height))
        return;
    // Computed in double because the product of two large header fields could overflow qint64.
    const auto megabytes = qint64(std::ceil(double(width) * double(height) * 4 / Mebi));
    throw Error(QStringLiteral("the header declares %1 x %2 pixels (%3 MB), more than the %4 MB that can be decoded")
                    .arg(width)
                    .arg(height)
                    .arg(megabytes)
                    .arg(QImageReader::allocationLimit()),
                path);
}
