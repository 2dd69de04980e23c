/*
 * Parses the text header of Netpbm files P1 to P6, either to report the image size or to check
 * that the file is long enough for its pixel rows. Both entry points share one parser, which keeps
 * apart a header that is cut off and one that is not Netpbm at all.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

#include <cstring>

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

struct NetpbmHeader
{
    int kind = 0;
    bool cut = false;              // the file ends within the header
    qint64 fields[3] = {0, 0, 1};  // width, height, largest sample value
    qint64 dataOffset = 0;
};

bool readHeader(const FileFields& file, NetpbmHeader* header)
{
    FileFields::Stream in(file, 0);
    const int magic = in.next();
    const int kind = in.next() - '0';
    if (magic != 'P' || kind < 1 || kind > 6)
        return false;
    header->kind = kind;
    const int fieldCount = kind == 1 || kind == 4 ? 2 : 3;
    for (int i = 0; i < fieldCount; ++i) {
        int c = in.next();
        // Comments may stand before any field and run to the line end; the test for c >= 0 also
        // keeps the end of the file out of strchr.
        while (c == '#' || (c >= 0 && std::strchr(" \t\r\n\v\f", c))) {
            if (c == '#') {
                while (c >= 0 && c != '\n' && c != '\r')
                    c = in.next();
            }
            c = in.next();
        }
        qint64 value = 0;
        const int first = c;
        // Capping at 2^40 lets any run of digits be read without overflow, as ten times the cap
        // still fits 64 bits.
        for (; c >= '0' && c <= '9'; c = in.next())
            value = qMin<qint64>(value * 10 + (c - '0'), qint64(1) << 40);
        // A number needs a character after it: a file ending in "P6 12" counts as cut even though
        // digits were read.
        header->cut = c < 0;
        if (first < '0' || first > '9' || header->cut)
            return false;
        header->fields[i] = value;
    }
    // The loop has already consumed the one character behind the last number, so the samples start
    // here.
    header->dataOffset = in.position();
    return true;
}

} // namespace

QSize netpbmSize(const FileFields& file)
{
    NetpbmHeader header;
    return readHeader(file, &header) ? FileFields::sizeOf(header.fields[0], header.fields[1]) : QSize();
}

void checkNetpbm(const FileFields& file, const QString& path)
{
    NetpbmHeader header;
    if (!readHeader(file, &header)) {
        if (header.cut)
            throw ImageDataErrors::truncated(path);
        return;
    }
    const QSize size = FileFields::sizeOf(header.fields[0], header.fields[1]);
    // P1 to P3 store samples as text of varying length, so no row size can be computed for them.
    if (!size.isValid() || header.kind < 4)
        return;
    const qint64 sampleBytes = header.fields[2] > 255 ? 2 : 1;
    // Width 10 gives 2 bytes for P4, whose bits are padded to whole bytes per row, and 60 for P6
    // with a largest value of 65535 (10 * 2 * 3).
    const qint64 rowBytes = header.kind == 4 ? (size.width() + 7) / 8
                                             : size.width() * sampleBytes * (header.kind == 6 ? 3 : 1);
    file.checkRows(path, header.dataOffset, rowBytes, size);
}

} // namespace QtUniversalImageLoader::FormatLayouts
