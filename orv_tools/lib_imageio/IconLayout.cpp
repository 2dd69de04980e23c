#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

// The directory's header and its first entry.
constexpr int HeadSize = 22;

// The six bytes before the directory's entries.
bool startsAsIcon(const QByteArray& head)
{
    return head.size() >= 6 && FileFields::le16(head, 0) == 0
        && (FileFields::le16(head, 2) == 1 || FileFields::le16(head, 2) == 2) && FileFields::le16(head, 4) > 0;
}

} // namespace

QSize iconSize(const FileFields& file)
{
    const QByteArray head = file.at(0, HeadSize);
    if (head.size() < HeadSize || !startsAsIcon(head))
        return QSize();
    const qint64 offset = FileFields::le32(head, 18);
    if (pngStartsAt(file, offset))
        return pngSizeAt(file, offset);
    const QByteArray bitmap = file.at(offset, 12);
    if (bitmap.size() < 12)
        return QSize();
    const int directoryWidth = uchar(head[6]);
    const int directoryHeight = uchar(head[7]);
    // A zero in the directory stands for the bitmap header's size, whose height counts the mask too.
    return FileFields::sizeOf(directoryWidth ? directoryWidth : qint64(qint32(FileFields::le32(bitmap, 4))),
                              directoryHeight ? directoryHeight : qint64(qint32(FileFields::le32(bitmap, 8))) / 2);
}

void checkIcon(const FileFields& file, const QString& path)
{
    const QByteArray head = file.at(0, HeadSize);
    if (!startsAsIcon(head))
        return;
    if (head.size() < HeadSize)
        throw ImageDataErrors::truncated(path);
    const qint64 offset = FileFields::le32(head, 18);
    const qint64 length = FileFields::le32(head, 14);
    if (!file.holds(offset, length))
        throw ImageDataErrors::truncated(path);
    if (pngStartsAt(file, offset))
        checkPngChunks(file, path, offset, offset + length);
}

} // namespace QtUniversalImageLoader::FormatLayouts
