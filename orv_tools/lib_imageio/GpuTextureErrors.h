#pragma once

#include "Error.h"

#include <QString>

// Messages shared by the GPU texture readers and writers.
namespace QtUniversalImageLoader::GpuTextureErrors {

// A file that cannot be opened or parsed, with the reason.
inline Error loadFailed(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("Couldn't load texture: %1 (%2)").arg(path, reason));
}

inline Error transcodeFailed()
{
    return Error(QStringLiteral("Failed to transcode PVR data"));
}

} // namespace QtUniversalImageLoader::GpuTextureErrors
