#include "FormatLayouts.h"

#include "Error.h"
#include "FileFields.h"
#include "ImageDataErrors.h"

#include <cstring>

namespace QtUniversalImageLoader::FormatLayouts {

namespace {

constexpr qint64 ScanBlock = 64 * 1024;

// The offset of the next marker from offset on, passing over stuffed bytes (FF 00), fill bytes
// and restart markers, which belong to the entropy-coded data; -1 when the file ends first.
qint64 nextMarker(const FileFields& file, qint64 offset)
{
    while (offset < file.size()) {
        const QByteArray block = file.at(offset, ScanBlock + 1);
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

// Baseline, extended and progressive, with Huffman or arithmetic coding.
bool isDecodedProcess(uchar code)
{
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

// Walks the segments from SOI to EOI; with frame given, only up to the frame header, whose size
// it takes.
void walk(const FileFields& file, const QString& path, QSize* frame)
{
    for (qint64 offset = 2;;) {
        const QByteArray marker = file.at(offset, 2);
        if (marker.size() < 2)
            throw ImageDataErrors::truncated(path);
        if (uchar(marker[0]) != 0xFF || uchar(marker[1]) == 0xFF) {
            // Stray and fill bytes: the decoder passes over them as well.
            offset = nextMarker(file, offset + 1);
            if (offset < 0)
                throw ImageDataErrors::truncated(path);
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
            throw ImageDataErrors::truncated(path);
        const qint64 length = FileFields::be16(field, 0);
        if (length < 2)
            throw ImageDataErrors::damaged(path, QStringLiteral("a segment declares %1 bytes").arg(length));
        if (!file.holds(offset, length))
            throw ImageDataErrors::truncated(path);
        if (isFrameHeader(code)) {
            if (length < 7)
                throw ImageDataErrors::damaged(path, QStringLiteral("a frame header of %1 bytes").arg(length));
            if (!isDecodedProcess(code))
                throw ImageDataErrors::unsupportedVariant(path, QStringLiteral("a lossless or hierarchical JPEG"));
            if (frame) {
                const QByteArray header = file.at(offset + 2, 5);
                *frame = FileFields::sizeOf(FileFields::be16(header, 3), FileFields::be16(header, 1));
                return;
            }
        }
        offset += length;
        if (code == 0xDA) {
            offset = nextMarker(file, offset);
            if (offset < 0)
                throw ImageDataErrors::truncated(path);
        }
    }
}

const QByteArray startMarker = QByteArrayLiteral("\xff\xd8");

} // namespace

QSize jpegSize(const FileFields& file)
{
    if (file.at(0, startMarker.size()) != startMarker)
        return QSize();
    QSize frame;
    try {
        walk(file, QString(), &frame);
    } catch (const Error&) {
        // The data check tells why.
        return QSize();
    }
    return frame;
}

void checkJpeg(const FileFields& file, const QString& path)
{
    if (file.startsWith(path, startMarker))
        walk(file, path, nullptr);
}

} // namespace QtUniversalImageLoader::FormatLayouts
