/*
 * Reads the size of a WBMP file and checks that its pixel rows are all there. Both entry points
 * parse the same header of four variable-length numbers; one turns it into a size, the other hands
 * the row layout to the file's row check.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

struct WbmpHeader
{
    qint64 fields[4] = {};  // type, fixed header, width, height
    bool cut = false;       // the file ends within the header
    qint64 dataOffset = 0;
};

bool readHeader(const FileFields& file, WbmpHeader* header)
{
    FileFields::Stream in(file, 0);
    for (qint64& field : header->fields) {
        // Each byte adds 7 bits, and a set top bit means that another follows: 0x81 0x00 gives
        // 128. A sixth byte is refused, which bounds a field to 35 bits.
        for (int length = 0;; ++length) {
            const int c = in.next();
            header->cut = c < 0;
            if (header->cut || length == 5)
                return false;
            field = (field << 7) | (c & 0x7f);
            if (!(c & 0x80))
                break;
        }
    }
    header->dataOffset = in.position();
    return header->fields[0] == 0;
}

} // namespace

QSize wbmpSize(const FileFields& file)
{
    WbmpHeader header;
    return readHeader(file, &header) ? FileFields::sizeOf(header.fields[2], header.fields[3]) : QSize();
}

void checkWbmp(const FileFields& file, const QString& path)
{
    WbmpHeader header;
    if (!readHeader(file, &header)) {
        // Only a header cut short with type 0 so far counts as a truncated WBMP. Other failures
        // mean that it is not this format, and pass silently.
        if (header.cut && header.fields[0] == 0)
            throw ImageDataErrors::truncated(path);
        return;
    }
    const QSize size = FileFields::sizeOf(header.fields[2], header.fields[3]);
    // One bit a pixel, with rows padded to whole bytes: a width of 10 takes 2 bytes.
    if (size.isValid())
        file.checkRows(path, header.dataOffset, (size.width() + 7) / 8, size);
}

} // namespace QtUniversalImageLoader::FormatLayouts
