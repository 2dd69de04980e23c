#include "OutputFolderLock.h"

#include "RunRecords.h"

#include <Error.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const QString OutputFolderLock::fileName = QStringLiteral(".orvanta-lock");

namespace {

Error anotherRun(const QString& outputFolder)
{
    return Error(QStringLiteral("Another run is writing into %1; wait until it has ended.").arg(outputFolder));
}

// The user id itself where the system knows no name for it.
QString userName(uid_t uid)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// The owner is asked only to explain a refusal: on sshfs our own lock file shows as the server
// user's, and opening it is what decides.
std::optional<Error> lockOfAnotherAccount(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid == ::geteuid())
        return std::nullopt;
    const QString owner = userName(status.st_uid);
    return Error(QStringLiteral("The lock file belongs to the account %1: a run of %1 is writing into this folder, or "
                                "was stopped. Choose another output folder, or ask %1 to remove the lock file when "
                                "no run of theirs is under way.")
                     .arg(owner),
                 path);
}

} // namespace

OutputFolderLock::OutputFolderLock(const QString& outputFolder)
    : m_path(QDir(outputFolder).filePath(fileName))
{
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          0600);
    if (m_descriptor < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            if (const std::optional<Error> anotherAccount = lockOfAnotherAccount(m_path))
                throw *anotherAccount;
        }
        throw Error(QStringLiteral("Failed to lock the output folder: %1")
                        .arg(error == ELOOP ? QStringLiteral("a link is in the way") : qt_error_string(error)),
                    m_path);
    }
    // Lock files stay empty; a file with content is the user's.
    struct stat status;
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        ::close(m_descriptor);
        throw RunRecords::notWrittenByRun(m_path);
    }
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_descriptor);
        if (error != EWOULDBLOCK)
            throw Error(QStringLiteral("Failed to lock the output folder: %1").arg(qt_error_string(error)), m_path);
        throw anotherRun(outputFolder);
    }
    // A run that ends removes the file: a lock on a file that has left the name is no lock.
    struct stat named;
    if (::lstat(QFile::encodeName(m_path).constData(), &named) != 0 || named.st_ino != status.st_ino
        || named.st_dev != status.st_dev) {
        ::close(m_descriptor);
        throw anotherRun(outputFolder);
    }
}

OutputFolderLock::~OutputFolderLock()
{
    // Removed while still locked, so that no other run locks the file on its way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_descriptor);
}
