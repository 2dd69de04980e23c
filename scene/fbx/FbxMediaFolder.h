#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The private extraction area for media embedded in FBX files: one temporary folder per
// process (FbxMediaArea: made on the first media written, removed at shut-down), holding one
// numbered folder per import. Media names are reduced to a safe base name that cannot leave
// its folder.
class FbxMediaFolder
{
public:
    // The name of one import's folder of modelPath in the area ("<n>-<model file name>"),
    // numbered for every import; the folder is made only when media are written into it.
    static QString importFolderName(const QString& modelPath);
    // Writes the bytes under a sanitised, unused name in folder ("name", then "1-name", "2-name"…),
    // creating the folder first; the path, or empty on failure. namesWritten counts each base name
    // written during one import, so a file repeating one name many times does not probe every
    // earlier file again.
    static QString writeMedia(const QString& folder, const QString& mediaName, const QByteArray& bytes,
                              QHash<QString, int>* namesWritten);
    static QString sanitisedName(const QString& name);
    // The process's extraction area (made on first use), empty when it cannot be made.
    static QString area();
    static void removeAll();
};
