/*
 * Reads the size of an XBM file, which is C source text, and checks that it holds enough data
 * bytes. The width and height come from two consecutive #define lines near the start. The check
 * then scans the text after them and counts hexadecimal values until there are enough or the file
 * ends.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

#include <QList>

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

struct XbmHeader
{
    qint64 width = 0;
    qint64 height = 0;
    qint64 dataOffset = 0;
};

// The number that ends "#define name_width 16".
qint64 definedNumber(const QByteArray& line)
{
    // Collapsing white space first lets tabs, repeated blanks and a trailing line break through. A
    // line of another shape, or a word that is no number, gives 0, which readHeader refuses.
    const QList<QByteArray> words = line.simplified().split(' ');
    return words.size() == 3 && words[0] == "#define" ? words[2].toLongLong() : 0;
}

bool readHeader(const FileFields& file, XbmHeader* header)
{
    // Qt's reader looks for the first #define within the first 4 KB.
    const QByteArray head = file.at(0, 4096 + 600);
    // A failed search gives -1 + 1 = 0, the same as a match at the very start, so the next test
    // looks at the first character again to tell them apart.
    const qsizetype start = head.startsWith('#') ? 0 : head.indexOf("\n#") + 1;
    if ((start == 0 && !head.startsWith('#')) || start >= 4096)
        return false;
    // The same trick: 0 means that no line break was found. The extra 600 bytes read leave room
    // for both lines when the first starts just below 4096.
    const qsizetype second = head.indexOf('\n', start) + 1;
    const qsizetype end = second > 0 ? head.indexOf('\n', second) : -1;
    if (second <= 0 || end < 0)
        return false;
    header->width = definedNumber(head.mid(start, second - start));
    header->height = definedNumber(head.mid(second, end - second));
    header->dataOffset = end;
    return header->width > 0 && header->height > 0;
}

} // namespace

QSize xbmSize(const FileFields& file)
{
    XbmHeader header;
    return readHeader(file, &header) ? FileFields::sizeOf(header.width, header.height) : QSize();
}

void checkXbm(const FileFields& file, const QString& path)
{
    XbmHeader header;
    if (!readHeader(file, &header))
        return;
    // One bit a pixel in rows of whole bytes: 10 x 3 pixels need 2 * 3 = 6 values.
    const qint64 needed = (header.width + 7) / 8 * header.height;
    FileFields::Stream in(file, header.dataOffset);
    qint64 found = 0;
    // Counts each "0x" by remembering the previous character, so the text is streamed and not held
    // in memory. Only a lower-case x counts. It stops once enough are found, so the rest of a long
    // file is not read.
    for (int previous = 0, c = in.next(); found < needed && c >= 0; previous = c, c = in.next()) {
        if (previous == '0' && c == 'x')
            ++found;
    }
    if (found < needed)
        throw ImageDataErrors::truncated(path, QStringLiteral("%1 in %2 bytes, the file ends after %3")
                                                   .arg(ImageDataErrors::declaredPixels(header.width, header.height))
                                                   .arg(needed)
                                                   .arg(found));
}

} // namespace QtUniversalImageLoader::FormatLayouts
