#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Whole-file input and output and small path chores. File failures throw Error with a
// message naming the path and the system's reason.
namespace FileTools {

QByteArray readFile(const QString& path, bool textMode = false);
// Creates the parent folder when missing; a failed or short write throws.
void writeFile(const QString& path, const QByteArray& data, bool textMode = false);
// The old content stays until the new one is completely written.
void writeFileAtomic(const QString& path, const QByteArray& data);
void copyFile(const QString& source, const QString& target);
// Hidden files and folders and links to folders are left out.
void copyDirectory(const QString& source, const QString& target);
void deleteFiles(const QStringList& paths);
// A symbolic link is removed itself, never followed. True also when nothing was there.
bool removeDirectoryRecursively(const QString& folder);
void ensureParentDirectory(const QString& filePath);
// "~" and "~/…" are the home folder, as a shell reads them; "~name" and a "~" further on are
// ordinary names.
QString withHomeExpanded(const QString& path);
// Every file among the paths and below the folders among them whose name matches a filter.
QStringList expandFileList(const QStringList& paths, const QStringList& nameFilters);
// One display name per path: the file name, lengthened until paths sharing it differ.
QStringList uniqueFileNames(const QStringList& paths);
QString commonFolderPrefix(const QStringList& paths);
QRegularExpression wildcardToRegularExpression(const QString& wildcard, Qt::CaseSensitivity sensitivity);
// Changes the modification time, not the content.
void touchFile(const QString& path);
void touchFiles(const QStringList& paths);

} // namespace FileTools
