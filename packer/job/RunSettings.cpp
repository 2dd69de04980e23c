/*
 * Copies a project's output settings into plain values and refuses the first one a run could not
 * use. Numbers are checked against the limits, and names against the elements, of the same
 * property descriptions that supply the display names for the messages. The checks run in the
 * order of the assignments, so with several bad settings the earliest is reported.
 */
#include "RunSettings.h"

#include <Error.h>
#include <FileTools.h>
#include <OutputSettings.h>
#include <PropertyDescriptionEnum.h>
#include <PropertyDescriptionFilename.h>
#include <PropertyDescriptionInt.h>
#include <PropertyEnumElement.h>


namespace {

// Both limits are allowed values, and nothing is clamped: with limits of 0 and 100, 100 is
// returned unchanged and 101 throws.
int checkedInt(const PropertyDescriptionInt* description, int value)
{
    if (value < description->minimum() || value > description->maximum())
        throw Error(QStringLiteral("The output setting \"%1\" is %2; it must lie between %3 and %4.")
                        .arg(description->displayName())
                        .arg(value)
                        .arg(description->minimum())
                        .arg(description->maximum()));
    return value;
}

// The comparison is exact, including case. A description without elements refuses every name.
QString checkedElement(const PropertyDescriptionEnum* description, const QString& name)
{
    for (const PropertyEnumElement& element : description->elements()) {
        if (element.name() == name)
            return name;
    }
    // Both texts are filled in by one call, so a "%2" inside the display name stays plain text.
    throw Error(QStringLiteral("The output setting \"%1\" has the unknown value \"%2\".")
                    .arg(description->displayName(), name));
}

} // namespace

RunSettings RunSettings::fromOutputSettings(const OutputSettings& settings)
{
    RunSettings run;
    // The one place the run's folder is taken: its files and the summary's link both use it.
    run.exportSettings.outputDirectory = FileTools::withHomeExpanded(settings.outputDirectory());
    // Tested after the expansion, so it judges the folder the run would really use. Qt takes an
    // empty path for the current directory, where outputs must not land by accident.
    if (run.exportSettings.outputDirectory.isEmpty())
        throw Error(QStringLiteral("The output setting \"%1\" is empty.")
                        .arg(OutputSettings::outputDirectoryDescription()->displayName()));
    run.exportSettings.imageFormat =
        checkedElement(OutputSettings::imageFormatDescription(), settings.imageFormat());
    run.exportSettings.imageQuality = checkedInt(OutputSettings::imageQualityDescription(), settings.imageQuality());
    run.maxTextureSize = checkedInt(OutputSettings::maxTextureSizeDescription(), settings.maxTextureSize());
    run.sizeConstraints = checkedElement(OutputSettings::sizeConstraintsDescription(), settings.sizeConstraints());
    run.exportSettings.meshDistance = checkedInt(OutputSettings::meshDistanceDescription(), settings.meshDistance());
    run.exportSettings.embedMedia = settings.embedMedia();
    return run;
}
