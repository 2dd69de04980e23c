#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

#include <climits>

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

const QByteArray signature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

} // namespace

QSize pngSize(const FileFields& file)
{
    return pngSizeAt(file, 0);
}

void checkPng(const FileFields& file, const QString& path)
{
    if (file.startsWith(path, signature))
        checkPngChunks(file, path, 0, file.size());
}

bool pngStartsAt(const FileFields& file, qint64 offset)
{
    return file.at(offset, signature.size()) == signature;
}

QSize pngSizeAt(const FileFields& file, qint64 offset)
{
    const QByteArray head = file.at(offset, 24);
    if (head.size() < 24 || !head.startsWith(signature) || head.mid(12, 4) != "IHDR")
        return QSize();
    return FileFields::sizeOf(FileFields::be32(head, 16), FileFields::be32(head, 20));
}

void checkPngChunks(const FileFields& file, const QString& path, qint64 offset, qint64 end)
{
    for (offset += signature.size();;) {
        const QByteArray header = file.at(offset, 8);
        if (header.size() < 8 || offset + 8 > end)
            throw ImageDataErrors::truncated(path);
        const qint64 length = FileFields::be32(header, 0);
        if (length > INT_MAX)
            throw ImageDataErrors::damaged(path, QStringLiteral("a chunk declares %1 bytes").arg(length));
        if (length + 12 > end - offset)
            throw ImageDataErrors::truncated(path);
        if (header.mid(4, 4) == "IEND")
            return;
        offset += length + 12;
    }
}

} // namespace QtUniversalImageLoader::FormatLayouts
