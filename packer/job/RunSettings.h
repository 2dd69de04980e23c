#pragma once

#include "ExportSettings.h"

#include <QString>

class OutputSettings;

// The output settings of one run as plain values, read on the GUI thread before the run starts
// so that the worker never reads the project's properties.
struct RunSettings
{
    ExportSettings exportSettings;
    int maxTextureSize = 0;
    QString sizeConstraints;

    // Values are stored as a project file gives them; a run must not size sheets or bleed from a
    // value outside what the editors allow. Throws Error naming the first setting out of its
    // limits, before the run allocates anything. A leading "~" of the output folder becomes the
    // home folder.
    static RunSettings fromOutputSettings(const OutputSettings& settings);
};
