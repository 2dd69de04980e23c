#pragma once

#include <QString>

// File operations inside the user's output folder, where anyone may have planted an entry of
// any kind under any name. None of them follows a link or replaces an existing entry: a run
// writes only into a folder it created itself and moves finished files from there to names
// that are free. Failures throw Error with the path and the system's reason.
namespace OutputFolderFiles {

// What lies at the path itself (a link is a link, never its target).
bool exists(const QString& path);
bool isRegularFile(const QString& path);
bool isFolder(const QString& path);
bool isLink(const QString& path);

// Creates a new folder "<parent>/<prefix>XXXXXX" with a random, unused name, readable by the
// user alone; returns its path.
QString createUniqueFolder(const QString& parent, const QString& prefix);
// Creates the folder; an existing folder (not a link to one) is fine.
void ensureFolder(const QString& path);
// Renames from to to, which must be free: an entry that appeared there meanwhile stays.
void moveToFreeName(const QString& from, const QString& to);
// Replaces to, which must be the run's own file, or nothing.
void moveReplacing(const QString& from, const QString& to);

} // namespace OutputFolderFiles
