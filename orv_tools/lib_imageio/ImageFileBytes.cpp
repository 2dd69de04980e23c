/*
 * Opens image files as regular files and refuses those above the decode limit, so that readers
 * need not check the size themselves.
 */
#include "ImageFileBytes.h"

#include "Error.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace QtUniversalImageLoader {

QByteArray ImageFileBytes::read(const QString& path, const QString& missingFile)
{
    // Asked first so that a missing file gets the caller's wording instead of the system's.
    if (!QFileInfo(path).exists())
        throw Error(missingFile);
    return open(path)->readAll(0);
}

std::unique_ptr<RegularFile> ImageFileBytes::open(const QString& path)
{
    auto file = std::make_unique<RegularFile>(path);
    file->checkSize(maxFileSize());
    return file;
}

qint64 ImageFileBytes::maxFileSize()
{
    // A negative limit counts as none. Widening before the multiplication keeps 2048 MiB and more
    // from overflowing an int.
    return qint64(qMax(0, QImageReader::allocationLimit())) * 1024 * 1024;
}

} // namespace QtUniversalImageLoader
