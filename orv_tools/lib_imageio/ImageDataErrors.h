#pragma once

#include "Error.h"

#include <QString>

// Why an image file cannot be decoded, shared by every reader so that a user reads one wording
// whatever the format. Each names the file; the detail says what was found ("the header
// declares 4096 x 4096 pixels, the file ends after 12 of them") and may be empty.
namespace QtUniversalImageLoader::ImageDataErrors {

namespace Detail {
inline QString withDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, detail);
}
} // namespace Detail

// The data ends before what the header declares.
inline Error truncated(const QString& path, const QString& detail = QString())
{
    return Error(Detail::withDetail(QStringLiteral("the file is truncated"), detail), path);
}

// The data is there but cannot be decoded as the format says.
inline Error damaged(const QString& path, const QString& detail = QString())
{
    return Error(Detail::withDetail(QStringLiteral("the file is damaged"), detail), path);
}

// A well-formed file in a variant of its format that no reader here decodes.
inline Error unsupportedVariant(const QString& path, const QString& detail)
{
    return Error(Detail::withDetail(QStringLiteral("unsupported variant of the format"), detail), path);
}

// The start of a detail: "the header declares 300 x 200 pixels".
inline QString declaredPixels(qint64 width, qint64 height)
{
    return QStringLiteral("the header declares %1 x %2 pixels").arg(width).arg(height);
}

} // namespace QtUniversalImageLoader::ImageDataErrors
