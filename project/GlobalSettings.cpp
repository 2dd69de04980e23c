/*
 * Keeps three folder paths in the settings base class, each getter and setter pair sharing one
 * key. The values are read from there on every call and not cached here.
 */
#include "GlobalSettings.h"

namespace {

// These strings are the stored names: after changing one, a path saved under the old name reads as
// unset.
const QString lastModelFileImportPathKey = QStringLiteral("lastModelFileImportPath");
const QString lastModelFileExportPathKey = QStringLiteral("lastModelFileExportPath");
const QString lastTextureImportPathKey = QStringLiteral("lastTextureImportPath");

} // namespace

QString GlobalSettings::lastModelFileImportPath()
{
    return value(lastModelFileImportPathKey).toString();
}

void GlobalSettings::setLastModelFileImportPath(const QString& path)
{
    setValue(lastModelFileImportPathKey, path);
}

QString GlobalSettings::lastModelFileExportPath()
{
    return value(lastModelFileExportPathKey).toString();
}

void GlobalSettings::setLastModelFileExportPath(const QString& path)
{
    setValue(lastModelFileExportPathKey, path);
}

QString GlobalSettings::lastTextureImportPath()
{
    return value(lastTextureImportPathKey).toString();
}

void GlobalSettings::setLastTextureImportPath(const QString& path)
{
    setValue(lastTextureImportPathKey, path);
}
