/*
 * Defines the project file's names and versions; the program version compares by number, so 1.10.0
 * ranks above 1.4.0.
 */
#include "ProjectFileFormat.h"

const QString ProjectFileFormat::rootTag = QStringLiteral("orvanta_project");
const QString ProjectFileFormat::programVersionAttribute = QStringLiteral("ovx_version");
const QVersionNumber ProjectFileFormat::programVersion(1, 4, 0);
const QString ProjectFileFormat::dataVersionAttribute = QStringLiteral("version");
const QString ProjectFileFormat::dataVersion = QStringLiteral("1.0");
