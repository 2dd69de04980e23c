#include "BasisFileReader.h"

#include "BasisuTool.h"
#include "Error.h"
#include "ImageFileBytes.h"

#include <cerrno>

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

constexpr int HeaderSize = 77;

// The fixed part of a .basis header: signature "sB", header size, and a data size that
// fits the file.
bool validHeader(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith("sB"))
        return false;
    const quint16 headerSize = qFromLittleEndian<quint16>(bytes.constData() + 4);
    const quint32 dataSize = qFromLittleEndian<quint32>(bytes.constData() + 8);
    return headerSize == HeaderSize && quint64(dataSize) + HeaderSize <= quint64(bytes.size());
}

} // namespace

QImage BasisFileReader::read(const QString& path, const QString&, ReadInfo* info)
{
    const QByteArray bytes = ImageFileBytes::read(
        path, QStringLiteral("%1: Failed to open file for reading (%2)").arg(path, qt_error_string(ENOENT)));
    if (!validHeader(bytes))
        throw Error(QStringLiteral("%1: Invalid .basis file header").arg(path));
    if (BasisuTool::executable().isEmpty())
        throw Error(QStringLiteral("%1: Failed to start transcoding: %2").arg(path, BasisuTool::missingReason()));
    const QImage image = BasisuTool::decode(bytes);
    if (image.isNull())
        throw Error(QStringLiteral("%1: Failed to transcode image").arg(path));
    if (info)
        info->format = QStringLiteral("basis");
    return image;
}

} // namespace QtUniversalImageLoader
