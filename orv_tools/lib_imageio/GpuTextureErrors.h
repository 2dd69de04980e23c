#pragma once

#include "Error.h"

#include <QFile>

// The failures of the GPU texture codecs, raised while no such codec is linked.
namespace QtUniversalImageLoader::GpuTextureErrors {

// Names the system's reason when the file cannot even be opened.
inline Error decodeFailed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("%1: Failed to decode texture. (%2)").arg(path, file.errorString()));
    return Error(QStringLiteral("%1: Failed to decode texture.").arg(path));
}

inline Error transcodeFailed()
{
    return Error(QStringLiteral("Failed to transcode PVR data"));
}

} // namespace QtUniversalImageLoader::GpuTextureErrors
