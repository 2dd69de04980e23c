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
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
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

QString createUniqueFolder(const QString& parent, const QString& prefix)
{
    QByteArray name = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(name.data()))
        throw Error(QStringLiteral("Failed to create a working folder: %1").arg(qt_error_string(errno)), parent);
    return QFile::decodeName(name);
}

void ensureFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 || (errno == EEXIST && isFolder(path)))
        return;
    const int error = errno;
    throw Error(QStringLiteral("Failed to create the folder: %1")
                    .arg(error == EEXIST ? QStringLiteral("something else is in the way") : qt_error_string(error)),
                path);
}

void moveToFreeName(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        != 0)
        throw Error(QStringLiteral("Failed to move a file into place: %1").arg(qt_error_string(errno)), to);
}

void moveReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("Failed to move a file into place: %1").arg(qt_error_string(errno)), to);
}

} // namespace OutputFolderFiles
