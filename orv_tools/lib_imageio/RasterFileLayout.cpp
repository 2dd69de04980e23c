#include "RasterFileLayout.h"

#include "Error.h"
#include "ImageDataErrors.h"
#include "ImageFileBytes.h"
#include "RegularFile.h"

#include <QtEndian>

#include <climits>
#include <cstring>
#include <memory>

namespace QtUniversalImageLoader {

namespace {

using ImageDataErrors::damaged;
using ImageDataErrors::truncated;
using ImageDataErrors::unsupportedVariant;

constexpr qint64 BlockSize = 64 * 1024;

// Fields of a file at their offsets; no read goes past the file's end.
class FileFields
{
public:
    explicit FileFields(QIODevice* file) : m_file(file), m_size(file->size()) {}

    qint64 size() const { return m_size; }
    bool holds(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_size && count <= m_size - offset;
    }
    // Fewer bytes where the file ends.
    QByteArray at(qint64 offset, qint64 count) const
    {
        if (offset < 0 || offset >= m_size || count <= 0 || !m_file->seek(offset))
            return QByteArray();
        return m_file->read(qMin(count, m_size - offset));
    }

private:
    QIODevice* m_file;
    qint64 m_size;
};

// The bytes of a file one after another, read a block at a time.
class ByteStream
{
public:
    ByteStream(const FileFields& file, qint64 offset) : m_file(file), m_offset(offset) {}

    // -1 at the end of the file.
    int next()
    {
        if (m_index == m_block.size()) {
            m_offset += m_block.size();
            m_block = m_file.at(m_offset, BlockSize);
            m_index = 0;
            if (m_block.isEmpty())
                return -1;
        }
        return uchar(m_block[m_index++]);
    }
    // False when the file ends first.
    bool skip(qint64 count)
    {
        const qint64 target = position() + count;
        if (count < 0 || target > m_file.size())
            return false;
        if (target - m_offset <= m_block.size()) {
            m_index = target - m_offset;
        } else {
            m_offset = target;
            m_block.clear();
            m_index = 0;
        }
        return true;
    }
    qint64 position() const { return m_offset + m_index; }

private:
    const FileFields& m_file;
    QByteArray m_block;
    qint64 m_offset;
    qsizetype m_index = 0;
};

quint32 be16(const QByteArray& bytes, int at) { return qFromBigEndian<quint16>(bytes.constData() + at); }
quint32 be32(const QByteArray& bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }
quint32 le16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

QSize sizeOf(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return QSize();
    return QSize(int(width), int(height));
}

// True when the file starts with the magic; a file shorter than the magic that starts like it
// is truncated.
bool startsWith(const FileFields& file, const QString& path, const QByteArray& magic)
{
    const QByteArray head = file.at(0, magic.size());
    if (head == magic)
        return true;
    if (head.size() < magic.size() && magic.startsWith(head))
        throw truncated(path);
    return false;
}

// Raw rows, each rowBytes long, from dataOffset to the end of the file.
void checkRows(const FileFields& file, const QString& path, qint64 dataOffset, qint64 rowBytes, QSize size)
{
    if (rowBytes <= 0)
        return;
    const qint64 rows = qMax<qint64>(0, file.size() - dataOffset) / rowBytes;
    if (rows < size.height())
        throw truncated(path, QStringLiteral("%1, the file ends after %2 of their rows")
                                  .arg(ImageDataErrors::declaredPixels(size.width(), size.height()))
                                  .arg(rows));
}

// PNG: chunks up to IEND.

const QByteArray pngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

QSize pngSizeAt(const FileFields& file, qint64 offset)
{
    const QByteArray head = file.at(offset, 24);
    if (head.size() < 24 || !head.startsWith(pngSignature) || head.mid(12, 4) != "IHDR")
        return QSize();
    return sizeOf(be32(head, 16), be32(head, 20));
}

QSize pngSize(const FileFields& file)
{
    return pngSizeAt(file, 0);
}

// The chunks of a PNG file that starts at start and ends at end.
void checkPngChunks(const FileFields& file, const QString& path, qint64 start, qint64 end)
{
    for (qint64 offset = start + pngSignature.size();;) {
        const QByteArray header = file.at(offset, 8);
        if (header.size() < 8 || offset + 8 > end)
            throw truncated(path);
        const qint64 length = be32(header, 0);
        if (length > INT_MAX)
            throw damaged(path, QStringLiteral("a chunk declares %1 bytes").arg(length));
        if (length + 12 > end - offset)
            throw truncated(path);
        if (header.mid(4, 4) == "IEND")
            return;
        offset += length + 12;
    }
}

void checkPng(const FileFields& file, const QString& path)
{
    if (startsWith(file, path, pngSignature))
        checkPngChunks(file, path, 0, file.size());
}

// JPEG: segments up to EOI; after each scan header the entropy-coded data runs to the next
// marker, and only the end marker tells that the data is whole.

// The offset of the next marker from offset on, passing over stuffed bytes (FF 00), fill bytes
// and restart markers, which belong to the entropy-coded data; -1 when the file ends first.
qint64 nextMarker(const FileFields& file, qint64 offset)
{
    while (offset < file.size()) {
        const QByteArray block = file.at(offset, BlockSize + 1);
        const char* const begin = block.constData();
        const char* const last = begin + block.size() - 1;
        for (const char* p = begin; p < last;) {
            p = static_cast<const char*>(std::memchr(p, 0xFF, size_t(last - p)));
            if (!p)
                break;
            const uchar code = uchar(p[1]);
            if (code != 0x00 && code != 0xFF && (code < 0xD0 || code > 0xD7))
                return offset + (p - begin);
            ++p;
        }
        offset += qMax<qsizetype>(1, block.size() - 1);
    }
    return -1;
}

bool isFrameHeader(uchar code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Baseline, extended and progressive, with Huffman or arithmetic coding; not the lossless and
// hierarchical processes.
bool isDecodedProcess(uchar code)
{
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

// Walks the segments from SOI to EOI; with frame given, only up to the frame header, whose size
// it takes.
void walkJpeg(const FileFields& file, const QString& path, QSize* frame)
{
    for (qint64 offset = 2;;) {
        const QByteArray marker = file.at(offset, 2);
        if (marker.size() < 2)
            throw truncated(path);
        if (uchar(marker[0]) != 0xFF || uchar(marker[1]) == 0xFF) {
            // Stray and fill bytes: the decoder passes over them as well.
            offset = nextMarker(file, offset + 1);
            if (offset < 0)
                throw truncated(path);
            continue;
        }
        const uchar code = uchar(marker[1]);
        offset += 2;
        if (code == 0xD9)
            return;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        const QByteArray field = file.at(offset, 2);
        if (field.size() < 2)
            throw truncated(path);
        const qint64 length = be16(field, 0);
        if (length < 2)
            throw damaged(path, QStringLiteral("a segment declares %1 bytes").arg(length));
        if (!file.holds(offset, length))
            throw truncated(path);
        if (isFrameHeader(code)) {
            if (length < 7)
                throw damaged(path, QStringLiteral("a frame header of %1 bytes").arg(length));
            const QByteArray header = file.at(offset + 2, 5);
            if (!isDecodedProcess(code))
                throw unsupportedVariant(path, QStringLiteral("a lossless or hierarchical JPEG"));
            if (frame) {
                *frame = sizeOf(be16(header, 3), be16(header, 1));
                return;
            }
        }
        offset += length;
        if (code == 0xDA) {
            offset = nextMarker(file, offset);
            if (offset < 0)
                throw truncated(path);
        }
    }
}

QSize jpegSize(const FileFields& file)
{
    if (file.at(0, 2) != "\xff\xd8")
        return QSize();
    QSize size;
    try {
        walkJpeg(file, QString(), &size);
    } catch (const Error&) {
        return QSize();
    }
    return size;
}

void checkJpeg(const FileFields& file, const QString& path)
{
    if (startsWith(file, path, QByteArrayLiteral("\xff\xd8")))
        walkJpeg(file, path, nullptr);
}

// BMP: raw rows, or run-length data up to its end marker.

struct BmpHeader
{
    qint64 dataOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
};

constexpr int BmpHeadSize = 34;

bool readBmpHeader(const QByteArray& head, BmpHeader* header)
{
    if (head.size() < 26 || !head.startsWith("BM"))
        return false;
    header->dataOffset = le32(head, 10);
    const quint32 infoSize = le32(head, 14);
    if (infoSize == 12) {
        header->width = le16(head, 18);
        header->height = le16(head, 20);
        header->bitsPerPixel = int(le16(head, 24));
        return true;
    }
    if (infoSize < 16 || head.size() < BmpHeadSize)
        return false;
    header->width = qint32(le32(head, 18));
    header->height = qAbs(qint64(qint32(le32(head, 22))));  // negative: rows top to bottom
    header->bitsPerPixel = int(le16(head, 28));
    header->compression = le32(head, 30);
    return true;
}

QSize bmpSize(const FileFields& file)
{
    BmpHeader header;
    if (!readBmpHeader(file.at(0, BmpHeadSize), &header))
        return QSize();
    return sizeOf(header.width, header.height);
}

// Run-length data ends with its end marker or with the last row.
void checkBmpRuns(const FileFields& file, const QString& path, const BmpHeader& header, bool fourBits)
{
    ByteStream in(file, header.dataOffset);
    for (qint64 row = 0; row < header.height;) {
        const int count = in.next();
        const int value = in.next();
        if (value < 0)
            throw truncated(path);
        if (count > 0)
            continue;
        if (value == 0) {
            ++row;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            const int right = in.next();
            const int down = in.next();
            if (right < 0 || down < 0)
                throw truncated(path);
            row += down;
        } else {
            const int bytes = fourBits ? (value + 1) / 2 : value;
            if (!in.skip(bytes + (bytes & 1)))
                throw truncated(path);
        }
    }
}

void checkBmp(const FileFields& file, const QString& path)
{
    if (!startsWith(file, path, "BM"))
        return;
    const QByteArray head = file.at(0, BmpHeadSize);
    BmpHeader header;
    if (!readBmpHeader(head, &header)) {
        if (head.size() < BmpHeadSize)
            throw truncated(path);
        return;
    }
    const QSize size = sizeOf(header.width, header.height);
    if (!size.isValid())
        return;
    switch (header.compression) {
    case 0:  // raw
    case 3:  // raw with colour masks
        checkRows(file, path, header.dataOffset, (size.width() * qint64(header.bitsPerPixel) + 31) / 32 * 4, size);
        break;
    case 1:
    case 2:
        checkBmpRuns(file, path, header, header.compression == 2);
        break;
    default:
        break;
    }
}

// GIF: blocks up to the end of the first image, the one Qt's reader decodes.

QSize gifSize(const FileFields& file)
{
    const QByteArray head = file.at(0, 10);
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return QSize();
    return sizeOf(le16(head, 6), le16(head, 8));
}

bool skipColourTable(ByteStream& in, int flags)
{
    return !(flags & 0x80) || in.skip(qint64(3) << ((flags & 7) + 1));
}

bool skipSubBlocks(ByteStream& in)
{
    for (;;) {
        const int length = in.next();
        if (length <= 0)
            return length == 0;
        if (!in.skip(length))
            return false;
    }
}

void checkGif(const FileFields& file, const QString& path)
{
    if (!startsWith(file, path, "GIF8"))
        return;
    const QByteArray head = file.at(0, 13);
    if (head.size() < 13)
        throw truncated(path);
    ByteStream in(file, 13);
    if (!skipColourTable(in, uchar(head[10])))
        throw truncated(path);
    for (;;) {
        switch (in.next()) {
        case -1:
            throw truncated(path);
        case 0x21:  // extension
            if (in.next() < 0 || !skipSubBlocks(in))
                throw truncated(path);
            break;
        case 0x2C: {  // image
            if (!in.skip(8))
                throw truncated(path);
            const int flags = in.next();
            if (flags < 0 || !skipColourTable(in, flags) || in.next() < 0 || !skipSubBlocks(in))
                throw truncated(path);
            return;
        }
        default:  // the trailer, or blocks the reader judges
            return;
        }
    }
}

// TIFF: the first directory, and the strips or tiles it lists.

class TiffValues
{
public:
    // Entries of SHORT or LONG values; others list nothing.
    TiffValues(const FileFields& file, const QString& path, const QByteArray& entry, bool bigEndian)
        : m_bigEndian(bigEndian), m_in(file, 0)
    {
        const quint32 type = field16(entry, 2);
        m_width = type == 3 ? 2 : type == 4 ? 4 : 0;
        m_count = m_width ? field32(entry, 4) : 0;
        const qint64 bytes = m_count * m_width;
        if (bytes <= 4) {
            m_inline = entry.mid(8, 4);
        } else if (!file.holds(field32(entry, 8), bytes) || !m_in.skip(field32(entry, 8))) {
            throw truncated(path);
        }
    }
    qint64 count() const { return m_count; }
    quint32 next()
    {
        QByteArray value;
        if (!m_inline.isEmpty()) {
            value = m_inline.left(m_width);
            m_inline.remove(0, m_width);
        } else {
            for (int i = 0; i < m_width; ++i)
                value.append(char(m_in.next()));
        }
        return m_width == 2 ? field16(value, 0) : field32(value, 0);
    }

private:
    quint32 field16(const QByteArray& bytes, int at) const { return m_bigEndian ? be16(bytes, at) : le16(bytes, at); }
    quint32 field32(const QByteArray& bytes, int at) const { return m_bigEndian ? be32(bytes, at) : le32(bytes, at); }

    bool m_bigEndian;
    int m_width = 0;
    qint64 m_count = 0;
    QByteArray m_inline;
    ByteStream m_in;
};

void checkTiff(const FileFields& file, const QString& path)
{
    const QByteArray head = file.at(0, 8);
    const bool bigEndian = head.startsWith("MM\x00\x2a");
    if (!bigEndian && !head.startsWith(QByteArrayLiteral("II\x2a\x00")))
        return;
    if (head.size() < 8)
        throw truncated(path);
    const qint64 directory = bigEndian ? be32(head, 4) : le32(head, 4);
    const QByteArray countField = file.at(directory, 2);
    if (countField.size() < 2)
        throw truncated(path);
    const qint64 count = bigEndian ? be16(countField, 0) : le16(countField, 0);
    const QByteArray entries = file.at(directory + 2, count * 12);
    if (entries.size() < count * 12)
        throw truncated(path);
    QByteArray offsets;
    QByteArray lengths;
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray entry = entries.mid(i * 12, 12);
        const quint32 tag = bigEndian ? be16(entry, 0) : le16(entry, 0);
        if (tag == 273 || tag == 324)  // strip or tile offsets
            offsets = entry;
        else if (tag == 279 || tag == 325)  // their byte counts
            lengths = entry;
    }
    if (offsets.isEmpty() || lengths.isEmpty())
        return;
    TiffValues starts(file, path, offsets, bigEndian);
    TiffValues sizes(file, path, lengths, bigEndian);
    for (qint64 i = qMin(starts.count(), sizes.count()); i > 0; --i) {
        const qint64 start = starts.next();
        if (!file.holds(start, sizes.next()))
            throw truncated(path);
    }
}

// PBM, PGM and PPM: a text header, then raw rows (P4 to P6) or text (P1 to P3).

struct PnmHeader
{
    int kind = 0;
    bool cut = false;  // the file ends within the header
    qint64 fields[3] = {0, 0, 1};  // width, height, largest sample value
    qint64 dataOffset = 0;
};

bool readPnmHeader(const FileFields& file, PnmHeader* header)
{
    ByteStream in(file, 0);
    const int magic = in.next();
    const int kind = in.next() - '0';
    if (magic != 'P' || kind < 1 || kind > 6)
        return false;
    header->kind = kind;
    const int fieldCount = kind == 1 || kind == 4 ? 2 : 3;
    for (int i = 0; i < fieldCount; ++i) {
        int c = in.next();
        while (c == '#' || (c >= 0 && std::strchr(" \t\r\n\v\f", c))) {
            if (c == '#') {
                while (c >= 0 && c != '\n' && c != '\r')
                    c = in.next();
            }
            c = in.next();
        }
        qint64 value = 0;
        const int first = c;
        for (; c >= '0' && c <= '9'; c = in.next())
            value = qMin<qint64>(value * 10 + (c - '0'), qint64(1) << 40);
        header->cut = c < 0;
        if (first < '0' || first > '9' || header->cut)
            return false;
        header->fields[i] = value;
    }
    header->dataOffset = in.position();
    return true;
}

QSize pnmSize(const FileFields& file)
{
    PnmHeader header;
    if (!readPnmHeader(file, &header))
        return QSize();
    return sizeOf(header.fields[0], header.fields[1]);
}

void checkPnm(const FileFields& file, const QString& path)
{
    PnmHeader header;
    if (!readPnmHeader(file, &header)) {
        if (header.cut)
            throw truncated(path);
        return;
    }
    const QSize size = sizeOf(header.fields[0], header.fields[1]);
    if (!size.isValid() || header.kind < 4)
        return;
    const qint64 sampleBytes = header.fields[2] > 255 ? 2 : 1;
    const qint64 rowBytes = header.kind == 4 ? (size.width() + 7) / 8
                                             : size.width() * sampleBytes * (header.kind == 6 ? 3 : 1);
    checkRows(file, path, header.dataOffset, rowBytes, size);
}

// XBM: two #define lines, then a C array of "0x.." bytes.

struct XbmHeader
{
    qint64 width = 0;
    qint64 height = 0;
    qint64 dataOffset = 0;
};

// The number that ends "#define name_width 16".
qint64 definedNumber(const QByteArray& line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    return words.size() == 3 && words[0] == "#define" ? words[2].toLongLong() : 0;
}

bool readXbmHeader(const FileFields& file, XbmHeader* header)
{
    // Qt's reader looks for the first #define within the first 4 KB.
    const QByteArray head = file.at(0, 4096 + 600);
    const qsizetype start = head.startsWith('#') ? 0 : head.indexOf("\n#") + 1;
    if ((start == 0 && !head.startsWith('#')) || start >= 4096)
        return false;
    const qsizetype second = head.indexOf('\n', start) + 1;
    const qsizetype end = second > 0 ? head.indexOf('\n', second) : -1;
    if (second <= 0 || end < 0)
        return false;
    header->width = definedNumber(head.mid(start, second - start));
    header->height = definedNumber(head.mid(second, end - second));
    header->dataOffset = end;
    return header->width > 0 && header->height > 0;
}

QSize xbmSize(const FileFields& file)
{
    XbmHeader header;
    return readXbmHeader(file, &header) ? sizeOf(header.width, header.height) : QSize();
}

void checkXbm(const FileFields& file, const QString& path)
{
    XbmHeader header;
    if (!readXbmHeader(file, &header))
        return;
    const qint64 needed = (header.width + 7) / 8 * header.height;
    ByteStream in(file, header.dataOffset);
    qint64 found = 0;
    for (int previous = 0, c = in.next(); found < needed && c >= 0; previous = c, c = in.next()) {
        if (previous == '0' && c == 'x')
            ++found;
    }
    if (found < needed)
        throw truncated(path, QStringLiteral("%1 in %2 bytes, the file ends after %3")
                                  .arg(ImageDataErrors::declaredPixels(header.width, header.height))
                                  .arg(needed)
                                  .arg(found));
}

// WBMP: four multi-byte numbers, then raw rows.

struct WbmpHeader
{
    qint64 fields[4] = {};  // type, fixed header, width, height
    bool cut = false;       // the file ends within the header
    qint64 dataOffset = 0;
};

bool readWbmpHeader(const FileFields& file, WbmpHeader* header)
{
    ByteStream in(file, 0);
    for (qint64& field : header->fields) {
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

QSize wbmpSize(const FileFields& file)
{
    WbmpHeader header;
    return readWbmpHeader(file, &header) ? sizeOf(header.fields[2], header.fields[3]) : QSize();
}

void checkWbmp(const FileFields& file, const QString& path)
{
    WbmpHeader header;
    if (!readWbmpHeader(file, &header)) {
        if (header.cut && header.fields[0] == 0)
            throw truncated(path);
        return;
    }
    const QSize size = sizeOf(header.fields[2], header.fields[3]);
    if (size.isValid())
        checkRows(file, path, header.dataOffset, (size.width() + 7) / 8, size);
}

// ICO and CUR: the directory, and the first image, the one Qt's reader decodes: a PNG file or a
// bitmap whose header tells sizes that the directory's bytes cannot.

constexpr int IcoHeadSize = 22;

// The six bytes before the directory's entries.
bool startsAsIco(const QByteArray& head)
{
    return head.size() >= 6 && le16(head, 0) == 0 && (le16(head, 2) == 1 || le16(head, 2) == 2) && le16(head, 4) > 0;
}

QSize icoSize(const FileFields& file)
{
    const QByteArray head = file.at(0, IcoHeadSize);
    if (head.size() < IcoHeadSize || !startsAsIco(head))
        return QSize();
    const qint64 offset = le32(head, 18);
    if (file.at(offset, pngSignature.size()) == pngSignature)
        return pngSizeAt(file, offset);
    const QByteArray bitmap = file.at(offset, 12);
    if (bitmap.size() < 12)
        return QSize();
    const int directoryWidth = uchar(head[6]);
    const int directoryHeight = uchar(head[7]);
    // A zero in the directory stands for the bitmap header's size, whose height counts the mask too.
    return sizeOf(directoryWidth ? directoryWidth : qint64(qint32(le32(bitmap, 4))),
                  directoryHeight ? directoryHeight : qint64(qint32(le32(bitmap, 8))) / 2);
}

void checkIco(const FileFields& file, const QString& path)
{
    const QByteArray head = file.at(0, IcoHeadSize);
    if (!startsAsIco(head))
        return;
    if (head.size() < IcoHeadSize)
        throw truncated(path);
    const qint64 offset = le32(head, 18);
    const qint64 length = le32(head, 14);
    if (!file.holds(offset, length))
        throw truncated(path);
    if (file.at(offset, pngSignature.size()) == pngSignature)
        checkPngChunks(file, path, offset, offset + length);
}

// ICNS: the length its header declares.

void checkIcns(const FileFields& file, const QString& path)
{
    if (!startsWith(file, path, "icns"))
        return;
    const QByteArray head = file.at(0, 8);
    if (head.size() < 8 || be32(head, 4) > file.size())
        throw truncated(path);
}

struct FormatLayout
{
    const char* format;
    QSize (*size)(const FileFields& file);
    void (*check)(const FileFields& file, const QString& path);
};

const FormatLayout layouts[] = {
    {"png", pngSize, checkPng},   {"jpeg", jpegSize, checkJpeg}, {"bmp", bmpSize, checkBmp},
    {"gif", gifSize, checkGif},   {"tiff", nullptr, checkTiff},  {"pbm", pnmSize, checkPnm},
    {"pgm", pnmSize, checkPnm},   {"ppm", pnmSize, checkPnm},    {"xbm", xbmSize, checkXbm},
    {"wbmp", wbmpSize, checkWbmp}, {"ico", icoSize, checkIco},   {"cur", icoSize, checkIco},
    {"icns", nullptr, checkIcns},
};

const FormatLayout* layoutOf(const QByteArray& format)
{
    for (const FormatLayout& layout : layouts) {
        if (format == layout.format)
            return &layout;
    }
    return nullptr;
}

} // namespace

QSize RasterFileLayout::declaredSize(const QString& path, const QByteArray& format)
{
    const FormatLayout* layout = layoutOf(format);
    if (!layout || !layout->size)
        return QSize();
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    return layout->size(FileFields(file->device()));
}

void RasterFileLayout::checkData(const QString& path, const QByteArray& format)
{
    const FormatLayout* layout = layoutOf(format);
    if (!layout)
        return;
    const std::unique_ptr<RegularFile> file = ImageFileBytes::open(path);
    layout->check(FileFields(file->device()), path);
}

QByteArray RasterFileLayout::formatOfSuffix(const QString& suffix)
{
    const QByteArray lower = suffix.toLower().toUtf8();
    if (lower == "jpg")
        return "jpeg";
    if (lower == "tif")
        return "tiff";
    return lower;
}

} // namespace QtUniversalImageLoader
