/*
 * Rejects an icns file as truncated when its head is incomplete or the big-endian length at byte 4
 * exceeds the file's size; files with another signature pass.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

void checkIcns(const FileFields& file, const QString& path)
{
    if (!file.startsWith(path, "icns"))
        return;
    const QByteArray head = file.at(0, 8);
    if (head.size() < 8 || FileFields::be32(head, 4) > file.size())
        throw ImageDataErrors::truncated(path);
}

} // namespace QtUniversalImageLoader::FormatLayouts
