#pragma once

#include <QByteArray>
#include <QString>

// The private extraction area for media embedded in FBX files: one temporary folder per
// process (mode 0700, unique name, removed at shut-down), holding one numbered folder per
// import. Media names are reduced to a safe base name that cannot leave its folder.
class FbxMediaFolder
{
public:
    // A fresh folder for one import of modelPath ("<n>-<model file name>"); empty on failure.
    static QString createImportFolder(const QString& modelPath);
    // Writes the bytes under a sanitised, unused name in folder; the path, or empty on failure.
    static QString writeMedia(const QString& folder, const QString& mediaName, const QByteArray& bytes);
    static QString sanitisedName(const QString& name);
    // The process's extraction area (created on first use), empty when it cannot be made.
    static QString area();
    static void removeAll();
};
