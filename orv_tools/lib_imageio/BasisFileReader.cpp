/*
 * Checks a .basis file's header and first slice, then lets the basisu program do the decoding.
 * readHeader serves both entry points: readSize returns the size found there, while read goes on
 * to check the image limit, the data length and the presence of the tool, in that order. A faulty
 * file is therefore reported as such even where basisu is not installed.
 */
#include "BasisFileReader.h"

#include "BasisuTool.h"
#include "Error.h"
#include "ImageAllocationLimit.h"
#include "TextureDeviceStream.h"

#include <cerrno>

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

constexpr int HeaderSize = 77;
constexpr int SliceDescSize = 23;

struct Header
{
    qint64 dataSize;  // what follows the header
    QSize size;       // the first slice's, level 0 of the first image
};

QString missingFile(const QString& path)
{
    return QStringLiteral("%1: Failed to open file for reading (%2)").arg(path, qt_error_string(ENOENT));
}

// The fixed part of a .basis header (signature "sB", header size) and the first slice's
// description, read from the stream's first byte on.
Header readHeader(TextureStream& stream)
{
    const Error invalid(QStringLiteral("%1: Invalid .basis file header").arg(stream.path()));
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    bytes.truncate(qsizetype(stream.readUpTo(bytes.data(), HeaderSize)));
    // A short file is judged by the bytes it has; the header size is compared only once bytes 4
    // and 5 are there.
    if (!bytes.startsWith("sB") || (bytes.size() >= 6 && qFromLittleEndian<quint16>(bytes.constData() + 4) != HeaderSize))
        throw invalid;
    // Asks the stream for what is still missing, which is 0 bytes for a full header.
    bytes += stream.read(HeaderSize - bytes.size());
    const char* h = bytes.constData();
    const qint64 dataSize = qFromLittleEndian<quint32>(h + 8);
    // The count is a 3-byte field, so the fourth byte read is masked off.
    const quint32 slices = qFromLittleEndian<quint32>(h + 14) & 0xFFFFFF;
    const qint64 sliceDescAt = qFromLittleEndian<quint32>(h + 65);
    // The description must lie wholly behind the header and within the data. With 23 data bytes,
    // offset 77 just fits (100 <= 100) and 78 does not. The sums are 64-bit, so large offsets
    // cannot wrap.
    if (slices == 0 || sliceDescAt < HeaderSize || sliceDescAt + SliceDescSize > HeaderSize + dataSize)
        throw invalid;
    stream.seek(sliceDescAt);
    const QByteArray slice = stream.read(SliceDescSize);
    const QSize size(qFromLittleEndian<quint16>(slice.constData() + 5), qFromLittleEndian<quint16>(slice.constData() + 7));
    if (size.isEmpty())
        throw invalid;
    return {dataSize, size};
}

} // namespace

QImage BasisFileReader::read(const QString& path, const QString&, ReadInfo* info)
{
    TextureDeviceStream file(path, missingFile(path));
    const Header header = readHeader(file);
    ImageAllocationLimit::check(path, header.size.width(), header.size.height());
    // dataSize counts from the end of the header, so the stream must stand there for this check.
    file.seek(HeaderSize);
    file.require(header.dataSize);
    if (BasisuTool::executable().isEmpty())
        throw Error(QStringLiteral("%1: Failed to start transcoding: %2").arg(path, BasisuTool::missingReason()));
    // basisu needs the whole file, header included, so reading starts over.
    file.seek(0);
    const QImage image = BasisuTool::decode(file.readToEnd());
    if (image.isNull())
        throw Error(QStringLiteral("%1: Failed to transcode image").arg(path));
    if (info)
        info->format = QStringLiteral("basis");
    return image;
}

QSize BasisFileReader::readSize(const QString& path)
{
    TextureDeviceStream file(path, missingFile(path));
    return readHeader(file).size;
}

} // namespace QtUniversalImageLoader
