/*
 * Returns the text of an SVG file, choosing by its first two bytes between a plain read and
 * inflation through GzipFile, both held to MaxBytes.
 */
#include "SvgDocument.h"

#include "Error.h"
#include "GzipFile.h"
#include "RegularFile.h"

namespace QtUniversalImageLoader {

namespace {

bool isGzip(const QByteArray& bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

} // namespace

QByteArray SvgDocument::read(const QString& path)
{
    RegularFile file(path);
    // The rewind is needed because the two bytes just examined belong to the text readAll must
    // return.
    if (!isGzip(file.readHead(2)) && file.device()->seek(0))
        return file.readAll(MaxBytes);
    const QByteArray document = GzipFile::read(path, QStringLiteral("Failed to open file: %1"),
                                               QStringLiteral("Failed to load image: %1"), MaxBytes);
    if (isGzip(document))
        throw Error(QStringLiteral("the SVG document is compressed twice"), path);
    return document;
}

} // namespace QtUniversalImageLoader
