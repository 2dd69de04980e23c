#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class RegularFile;

namespace QtUniversalImageLoader {

// How our readers take an image file: through RegularFile, so that only a regular file is read
// and a FIFO or a device is refused at once, and never a file larger than the decode limit
// (QImageReader::allocationLimit(), in MiB; 0 for none): such a file is refused before a byte of
// it is read. Failures throw Error with the system's reason and the path.
class ImageFileBytes
{
public:
    // The whole file; a missing file throws Error(missingFile), the reader's own words.
    static QByteArray read(const QString& path, const QString& missingFile);
    // Open at its start, for readers that need only the header.
    static std::unique_ptr<RegularFile> open(const QString& path);
    // 0 when there is no limit.
    static qint64 maxFileSize();
};

} // namespace QtUniversalImageLoader
