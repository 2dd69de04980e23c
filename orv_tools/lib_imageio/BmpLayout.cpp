/*
 * Reads the start of a BMP file to give its dimensions and to detect missing pixel data. Both
 * entry points share readHeader; checkBmp then compares raw rows with the file by arithmetic, or
 * walks run-length data command by command. Headers it cannot interpret are passed over without an
 * error, unless the file ends within them.
 */
#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

struct BmpHeader
{
    qint64 dataOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
};

// Reaches just past the compression field at bytes 30 to 33.
constexpr int HeadSize = 34;

bool readHeader(const QByteArray& head, BmpHeader* header)
{
    if (head.size() < 26 || !head.startsWith("BM"))
        return false;
    header->dataOffset = FileFields::le32(head, 10);
    const quint32 infoSize = FileFields::le32(head, 14);
    // The 12-byte header has 16-bit dimensions and no compression field, so compression stays 0,
    // raw.
    if (infoSize == 12) {
        header->width = FileFields::le16(head, 18);
        header->height = FileFields::le16(head, 20);
        header->bitsPerPixel = int(FileFields::le16(head, 24));
        return true;
    }
    if (infoSize < 16 || head.size() < HeadSize)
        return false;
    header->width = qint32(FileFields::le32(head, 18));
    // Widened before qAbs, as -2147483648 has no positive 32-bit counterpart.
    header->height = qAbs(qint64(qint32(FileFields::le32(head, 22))));  // negative: rows top to bottom
    header->bitsPerPixel = int(FileFields::le16(head, 28));
    header->compression = FileFields::le32(head, 30);
    return true;
}

// Follows the commands without decoding pixels, until the rows are used up or an end marker comes.
void checkRuns(const FileFields& file, const QString& path, const BmpHeader& header, bool fourBits)
{
    FileFields::Stream in(file, header.dataOffset);
    for (qint64 row = 0; row < header.height;) {
        const int count = in.next();
        const int value = in.next();
        if (value < 0)
            throw ImageDataErrors::truncated(path);
        if (count > 0)
            continue;
        if (value == 0) {
            ++row;
        } else if (value == 1) {
            // The end-of-bitmap marker may come early; rows not mentioned are not missing data.
            return;
        } else if (value == 2) {
            const int right = in.next();
            const int down = in.next();
            if (right < 0 || down < 0)
                throw ImageDataErrors::truncated(path);
            row += down;
        } else {
            // Literal pixels are padded to an even byte count: five 4-bit pixels take 3 bytes plus
            // 1, five 8-bit ones 5 plus 1.
            const int bytes = fourBits ? (value + 1) / 2 : value;
            if (!in.skip(bytes + (bytes & 1)))
                throw ImageDataErrors::truncated(path);
        }
    }
}

} // namespace

QSize bmpSize(const FileFields& file)
{
    BmpHeader header;
    if (!readHeader(file.at(0, HeadSize), &header))
        return QSize();
    return FileFields::sizeOf(header.width, header.height);
}

void checkBmp(const FileFields& file, const QString& path)
{
    if (!file.startsWith(path, "BM"))
        return;
    const QByteArray head = file.at(0, HeadSize);
    BmpHeader header;
    if (!readHeader(head, &header)) {
        if (head.size() < HeadSize)
            throw ImageDataErrors::truncated(path);
        return;
    }
    const QSize size = FileFields::sizeOf(header.width, header.height);
    if (!size.isValid())
        return;
    switch (header.compression) {
    case 0:  // raw
    case 3:  // raw with colour masks
        // Rows are rounded up to 32 bits: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16 bytes.
        file.checkRows(path, header.dataOffset, (size.width() * qint64(header.bitsPerPixel) + 31) / 32 * 4, size);
        break;
    case 1:
    case 2:
        checkRuns(file, path, header, header.compression == 2);
        break;
    default:
        break;
    }
}

} // namespace QtUniversalImageLoader::FormatLayouts
