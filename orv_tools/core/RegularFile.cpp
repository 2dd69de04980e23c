#include "RegularFile.h"

#include "Error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 Mebi = 1024 * 1024;

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a regular file");
    return QStringLiteral("is not a regular file");
}

} // namespace

RegularFile::RegularFile(const QString& path) : m_path(path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(qt_error_string(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const QString reason = qt_error_string(errno);
        ::close(fd);
        fail(reason);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        fail(kindOf(status.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_size = qint64(status.st_size);
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(m_file.errorString());
    }
}

void RegularFile::checkSize(qint64 maxBytes) const
{
    if (maxBytes > 0 && m_size > maxBytes)
        fail(QStringLiteral("the file has %1 MB, more than the %2 MB that can be read")
                 .arg((m_size + Mebi - 1) / Mebi)
                 .arg(maxBytes / Mebi));
}

QByteArray RegularFile::readAll(qint64 maxBytes)
{
    checkSize(maxBytes);
    // Read no more than the size checked: a file that grows meanwhile is read as it was.
    return readHead(m_size);
}

QByteArray RegularFile::readHead(qint64 count)
{
    const QByteArray bytes = m_file.read(qMin(count, m_size));
    if (m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    return bytes;
}

QByteArray RegularFile::read(const QString& path, qint64 maxBytes)
{
    return RegularFile(path).readAll(maxBytes);
}

void RegularFile::fail(const QString& reason) const
{
    throw Error(reason, m_path);
}
