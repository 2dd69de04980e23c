/*
 * Reads a GIF's size from its fixed header and walks its blocks far enough to tell whether the
 * first image is complete. The walk consumes the stream strictly in file order, stepping over
 * colour tables and sub-block chains by their declared lengths without decoding anything. A file
 * that does not start with GIF8 gives an empty size and passes the check.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

bool skipColourTable(FileFields::Stream& in, int flags)
{
    // Bit 7 says a table follows and the low three bits give its size: flags 0x91 mean 3 << 2 = 12
    // bytes, four colours. With the bit clear nothing is skipped.
    return !(flags & 0x80) || in.skip(qint64(3) << ((flags & 7) + 1));
}

bool skipSubBlocks(FileFields::Stream& in)
{
    for (;;) {
        const int length = in.next();
        // A zero length ends the chain properly, while a negative one means the data ran out
        // first.
        if (length <= 0)
            return length == 0;
        if (!in.skip(length))
            return false;
    }
}

} // namespace

QSize gifSize(const FileFields& file)
{
    const QByteArray head = file.at(0, 10);
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return QSize();
    return FileFields::sizeOf(FileFields::le16(head, 6), FileFields::le16(head, 8));
}

void checkGif(const FileFields& file, const QString& path)
{
    if (!file.startsWith(path, "GIF8"))
        return;
    const QByteArray head = file.at(0, 13);
    if (head.size() < 13)
        throw ImageDataErrors::truncated(path);
    // The global colour table, if there is one, follows the 13 header bytes directly.
    FileFields::Stream in(file, 13);
    if (!skipColourTable(in, uchar(head[10])))
        throw ImageDataErrors::truncated(path);
    for (;;) {
        switch (in.next()) {
        case -1:
            throw ImageDataErrors::truncated(path);
        case 0x21:  // extension
            if (in.next() < 0 || !skipSubBlocks(in))
                throw ImageDataErrors::truncated(path);
            break;
        case 0x2C: {  // image
            if (!in.skip(8))
                throw ImageDataErrors::truncated(path);
            const int flags = in.next();
            if (flags < 0 || !skipColourTable(in, flags) || in.next() < 0 || !skipSubBlocks(in))
                throw ImageDataErrors::truncated(path);
            // The first complete image is enough, so damage in later frames is not reported here.
            return;
        }
        default:  // the trailer, or blocks the reader judges
            return;
        }
    }
}

} // namespace QtUniversalImageLoader::FormatLayouts
