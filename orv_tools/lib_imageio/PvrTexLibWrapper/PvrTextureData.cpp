/*
 * Finds each mip level in the packed data by adding up the sizes of the levels before it, so
 * offsets and the total rest on one per-level formula.
 */
#include "PvrTextureData.h"

#include "PvrPixelFormat.h"

#include <algorithm>

namespace QtUniversalImageLoader {

qint64 PvrTextureData::levelSize(int level) const
{
    // Each side halves per level but stops at 1: 8x2 becomes 4x1, then 2x1.
    return PvrPixelFormat::levelSize(pixelFormat, std::max(1, width >> level), std::max(1, height >> level));
}

qint64 PvrTextureData::totalSize() const
{
    qint64 total = 0;
    for (int level = 0; level < mipLevels; ++level) {
        const qint64 size = levelSize(level);
        if (size < 0)
            return -1;
        total += size;
    }
    return total;
}

QByteArray PvrTextureData::level(int index) const
{
    qint64 offset = 0;
    for (int level = 0; level < index; ++level)
        offset += levelSize(level);
    return data.mid(qsizetype(offset), qsizetype(levelSize(index)));
}

} // namespace QtUniversalImageLoader
