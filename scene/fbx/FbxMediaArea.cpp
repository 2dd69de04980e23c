/*
 * Makes a temporary folder, locks it, marks it and deletes it again, and clears away folders of
 * the same kind whose process has died. The constructor sweeps the parent first, then runs
 * mkdtemp, flock and the marker creation in that order; m_path is set only after all of them
 * succeeded. The flock on the folder's descriptor is the sign of life between processes: the sweep
 * deletes a folder only after taking that lock itself.
 */
#include "FbxMediaArea.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const FbxMediaArea::markerName = ".fbx-media-area";

namespace {

// An open descriptor of the folder itself, links not followed; -1 when it is not one.
int openFolder(const QByteArray& path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isPrivateFolderOfTheUser(const QByteArray& path, struct stat* info)
{
    return ::lstat(path.constData(), info) == 0 && S_ISDIR(info->st_mode) && info->st_uid == ::geteuid()
           && (info->st_mode & 077) == 0;
}

bool isMarked(const QByteArray& path)
{
    struct stat marker;
    // lstat does not follow links, so a link with the marker's name does not count as a marker.
    return ::lstat((path + '/' + FbxMediaArea::markerName).constData(), &marker) == 0 && S_ISREG(marker.st_mode);
}

} // namespace

FbxMediaArea::FbxMediaArea(const QString& parentFolder, const QString& prefix)
{
    removeAbandoned(parentFolder, prefix);
    // mkdtemp replaces the six X in place, so the array must be writable and holds the real name
    // afterwards.
    QByteArray path = QFile::encodeName(parentFolder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(path.data()))
        return;
    m_lock = openFolder(path);
    // No one else can hold the lock yet: others try only folders that show the marker.
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        ::rmdir(path.constData());
        return;
    }
    // Created relative to the locked descriptor, so the marker lands in the locked folder itself,
    // whatever the path names by now.
    const int marker = ::openat(m_lock, markerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (marker < 0) {
        ::close(m_lock);
        m_lock = -1;
        ::rmdir(path.constData());
        return;
    }
    ::close(marker);
    m_path = QFile::decodeName(path);
}

FbxMediaArea::~FbxMediaArea()
{
    // Removal comes before the unlock; the other way round, another process's sweep could start on
    // the same folder.
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}

void FbxMediaArea::removeAbandoned(const QString& parentFolder, const QString& prefix)
{
    // With the prefix "app-", "app-a1B2c3" matches and "app-a1B2c34" does not.
    const QRegularExpression areaName(QRegularExpression::anchoredPattern(QRegularExpression::escape(prefix)
                                                                          + QStringLiteral("[A-Za-z0-9]{6}")));
    const QStringList names = QDir(parentFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!areaName.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(parentFolder + QLatin1Char('/') + name);
        struct stat info;
        if (!isPrivateFolderOfTheUser(path, &info) || !isMarked(path))
            continue;
        const int folder = openFolder(path);
        if (folder < 0)
            continue;
        // Device and inode are compared with the earlier lstat, because the name may have passed
        // to another folder between the check and the open.
        struct stat opened;
        // Held while it is removed, so that no other process takes it for abandoned meanwhile.
        if (::fstat(folder, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino
            && ::flock(folder, LOCK_EX | LOCK_NB) == 0)
            QDir(QFile::decodeName(path)).removeRecursively();
        ::close(folder);
    }
}
