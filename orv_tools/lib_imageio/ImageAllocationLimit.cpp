#include "ImageAllocationLimit.h"

#include <QImageReader>

bool ImageAllocationLimit::exceeded(int width, int height)
{
    const qint64 limit = QImageReader::allocationLimit();
    const qint64 bytes = qint64(width) * height * 4;
    return limit > 0 && bytes > limit << 20;
}
