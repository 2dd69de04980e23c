#pragma once

#include <QString>

// The output options a packing run's export reads, as plain values: the job copies them from
// the project's output settings once, so that saver threads read them without locking.
struct ExportSettings
{
    QString outputDirectory;
    // "png", "jpeg", "tiff" or "tga".
    QString imageFormat = QStringLiteral("png");
    // 1 to 100; only JPEG output uses it.
    int imageQuality = 100;
    // The gap between packed shapes in sheet pixels; half of it is bled into.
    int meshDistance = 0;
    bool embedMedia = false;
};
