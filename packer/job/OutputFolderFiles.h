#pragma once

#include <QByteArray>
#include <QString>

// File operations inside the user's output folder, where anyone may have planted an entry of
// any kind under any name. None of them follows a link or replaces an existing entry: a run
// writes only into a folder it created itself and moves finished files from there to names
// that are free. Failures throw Error with the path and the system's reason. The owner of an
// entry decides nothing here: sshfs shows the files a run writes as the server's user's.
namespace OutputFolderFiles {

// What lies at the path itself (a link is a link, never its target).
bool exists(const QString& path);
bool isRegularFile(const QString& path);
bool isFolder(const QString& path);
bool isLink(const QString& path);
// Both paths name one regular file: a move by hard link was stopped between its two steps.
bool areOneFile(const QString& first, const QString& second);

// Creates a new folder "<parent>/<prefix>XXXXXX" with a random, unused name, readable by the
// user alone; returns its path.
QString createUniqueFolder(const QString& parent, const QString& prefix);
// Creates the folder; an existing folder (not a link to one) is fine.
void ensureFolder(const QString& path);
// Creates the file, which must be new, readable and writable by the user alone, and writes the
// bytes; a file that could not be written whole is removed again.
void writeNewFile(const QString& path, const QByteArray& bytes);
// Renames from to to, which must be free: an entry that appeared there meanwhile stays. Where
// the file system refuses a rename that cannot replace (ntfs-3g, exFAT through FUSE, NFS,
// sshfs), the file gets a hard link at the new name and loses the old one, which cannot
// replace either. Where hard links are refused too (exFAT), the name is checked right before a
// plain rename; an entry that appears in the moment between the two calls would be replaced.
// Both names lie on one file system.
void moveToFreeName(const QString& from, const QString& to);

// The ways moveToFreeName moves a file, the first that the file system allows.
enum class FreeNameMove { NoReplaceRename, HardLink, CheckedRename };
// Tests take the ways before the given one as refused by the file system.
void refuseMovesBeforeForTesting(FreeNameMove firstAllowed);
// Removes a file, never a folder; throws Error with the system's reason.
void removeFile(const QString& path);
// Replaces to, which must be the run's own file, or nothing.
void moveReplacing(const QString& from, const QString& to);

} // namespace OutputFolderFiles
