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

// What a reader of a GPU texture file throws for an Error of its container or codecs: one that
// names its file (the decode limit, truncated or damaged data, the system's reasons) as it is,
// the processor check, which speaks of the machine, with the file, running out of memory as
// "<path>: Out of memory.", and any other reason as loadFailed.
inline Error forFile(const QString& path, const Error& error)
{
    if (!error.file().isNull())
        return error;
    if (error.message().contains(QLatin1String("AVX2")))
        return Error(error.message(), path);
    if (error.message().startsWith(QLatin1String("Out of memory")))
        return Error(QStringLiteral("%1: Out of memory.").arg(path));
    return loadFailed(path, error.message());
}

// Runs read and throws its Errors as forFile gives them.
template <typename Read>
auto reading(const QString& path, Read read)
{
    try {
        return read();
    } catch (const Error& error) {
        throw forFile(path, error);
    }
}

} // namespace QtUniversalImageLoader::GpuTextureErrors
