#pragma once

#include "Error.h"

// The failures of the GPU texture codecs, raised while no such codec is linked.
namespace QtUniversalImageLoader::GpuTextureErrors {

inline Error decodeFailed(const QString& path)
{
    return Error(QStringLiteral("%1: Failed to decode texture.").arg(path));
}

inline Error transcodeFailed()
{
    return Error(QStringLiteral("Failed to transcode PVR data"));
}

} // namespace QtUniversalImageLoader::GpuTextureErrors
