#include "OutputFolderLock.h"

#include <Error.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const QString OutputFolderLock::fileName = QStringLiteral(".orvanta-lock");

namespace {

Error anotherRun(const QString& outputFolder)
{
    return Error(QStringLiteral("Another run is writing into %1; wait until it has ended.").arg(outputFolder));
}

} // namespace

OutputFolderLock::OutputFolderLock(const QString& outputFolder)
    : m_path(QDir(outputFolder).filePath(fileName))
{
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          0600);
    if (m_descriptor < 0) {
        const int error = errno;
        throw Error(QStringLiteral("Failed to lock the output folder: %1")
                        .arg(error == ELOOP ? QStringLiteral("a link is in the way") : qt_error_string(error)),
                    m_path);
    }
    // Lock files stay empty; a file with content is the user's. Its owner does not matter: sshfs
    // shows the files a run creates as the server's user's.
    struct stat status;
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        ::close(m_descriptor);
        throw Error(QStringLiteral("The file was not written by an earlier run; move it or choose another output "
                                   "folder."),
                    m_path);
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
