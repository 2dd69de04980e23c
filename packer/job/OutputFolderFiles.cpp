/*
 * Wraps the system calls for files and folders, reporting a failed change as an Error built from
 * errno. The queries share statOf, which looks at the entry itself, and answer with plain
 * booleans. moveToFreeName is the involved part: it tries up to three ways of moving, from the
 * strictest to the weakest, starting at the one held in firstAllowedMove.
 */
#include "OutputFolderFiles.h"

#include <Error.h>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFolderFiles {

namespace {

bool statOf(const QString& path, struct stat* status)
{
    // A failed lstat counts as nothing being there, even when the cause is a folder that may not
    // be searched.
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// Shared by the whole process, so a value set by a test stays until it is set again.
FreeNameMove firstAllowedMove = FreeNameMove::NoReplaceRename;

Error moveFailure(const QString& to, int error)
{
    return Error(QStringLiteral("Failed to move a file into place: %1").arg(qt_error_string(error)), to);
}

// The file system does not offer the way at all, as opposed to refusing this one move.
bool isRefusedWay(int error)
{
    // Asked after a failed hard link. Other errors, EEXIST above all, end the move instead of
    // passing it on to the weaker checked rename.
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == EXDEV;
}

} // namespace

bool exists(const QString& path)
{
    struct stat status;
    return statOf(path, &status);
}

bool isRegularFile(const QString& path)
{
    struct stat status;
    return statOf(path, &status) && S_ISREG(status.st_mode);
}

bool isFolder(const QString& path)
{
    struct stat status;
    return statOf(path, &status) && S_ISDIR(status.st_mode);
}

bool isLink(const QString& path)
{
    struct stat status;
    return statOf(path, &status) && S_ISLNK(status.st_mode);
}

bool areOneFile(const QString& first, const QString& second)
{
    struct stat firstStatus;
    struct stat secondStatus;
    // Inode numbers are unique within one device, so both numbers must match. Testing one of the
    // two for a regular file is enough, as they are then the same inode.
    return statOf(first, &firstStatus) && statOf(second, &secondStatus) && S_ISREG(firstStatus.st_mode)
           && firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

QString createUniqueFolder(const QString& parent, const QString& prefix)
{
    // mkdtemp overwrites the six X's in this buffer, which is why the name is read back from it
    // afterwards.
    QByteArray name = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(name.data()))
        throw Error(QStringLiteral("Failed to create a working folder: %1").arg(qt_error_string(errno)), parent);
    return QFile::decodeName(name);
}

void ensureFolder(const QString& path)
{
    // Creating first and looking afterwards leaves no gap in which another process could take the
    // name unnoticed.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || (errno == EEXIST && isFolder(path)))
        return;
    const int error = errno;
    throw Error(QStringLiteral("Failed to create the folder: %1")
                    .arg(error == EEXIST ? QStringLiteral("something else is in the way") : qt_error_string(error)),
                path);
}

void writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the open fail on an existing entry, a dangling link included, so the unlink
    // further down removes a file made here.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw Error(QStringLiteral("Failed to write the file: %1").arg(qt_error_string(errno)), path);
    qsizetype written = 0;
    int error = 0;
    // write may take a part of the bytes, so the loop goes on from what was written. An
    // interrupted call leaves error at 0 and is repeated; a count of 0 is treated as a full disk,
    // which keeps the loop from spinning.
    while (written < bytes.size() && error == 0) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0)
            written += count;
        else if (count == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    // Some file systems report a failed write as late as close. An earlier error is kept, being
    // nearer to the cause.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        throw Error(QStringLiteral("Failed to write the file: %1").arg(qt_error_string(error)), path);
    }
}

void moveToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // EINVAL and ENOSYS mean that this kind of rename is not supported and lead on to the hard
    // link. EEXIST, a taken name, throws.
    if (firstAllowedMove == FreeNameMove::NoReplaceRename) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return;
        if (errno != EINVAL && errno != ENOSYS)
            throw moveFailure(to, errno);
    }
    if (firstAllowedMove != FreeNameMove::CheckedRename) {
        // link fails when the target exists. Between link and unlink the file has two names, the
        // state that areOneFile detects after a stop.
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) != 0)
                throw moveFailure(to, errno);
            return;
        }
        if (!isRefusedWay(errno))
            throw moveFailure(to, errno);
    }
    if (exists(to))
        throw moveFailure(to, EEXIST);
    if (::rename(source.constData(), target.constData()) != 0)
        throw moveFailure(to, errno);
}

void refuseMovesBeforeForTesting(FreeNameMove firstAllowed)
{
    firstAllowedMove = firstAllowed;
}

void removeFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw Error(QStringLiteral("Failed to remove a file: %1").arg(qt_error_string(errno)), path);
}

void moveReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("Failed to move a file into place: %1").arg(qt_error_string(errno)), to);
}

} // namespace OutputFolderFiles
