#pragma once

#include <GSettings.h>

#include <QString>

// The folders the file dialogs start in, remembered across sessions. An unset key reads as the
// empty string.
class GlobalSettings : public GSettings
{
public:
    // Folder of the last model file chosen for adding.
    QString lastModelFileImportPath();
    void setLastModelFileImportPath(const QString& path);

    // The last output folder chosen.
    QString lastModelFileExportPath();
    void setLastModelFileExportPath(const QString& path);

    // Folder of the last texture file chosen.
    QString lastTextureImportPath();
    void setLastTextureImportPath(const QString& path);
};
