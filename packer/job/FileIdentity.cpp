/*
 * Reduces a file or a byte array to its size and SHA-256, and turns that pair into text and back.
 * The same content gives equal values from of() and ofContent(); parse() takes the two halves of
 * text(), split at the space.
 */
#include "FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    struct stat status;
    // The QFile owns the descriptor only once open() has succeeded; on each failure in this
    // condition it is still ours to close.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FileIdentity{file.size(), hash.result()};
}

FileIdentity FileIdentity::ofContent(const QByteArray& content)
{
    return FileIdentity{content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
}

QByteArray FileIdentity::text() const
{
    return QByteArray::number(size) + ' ' + sha256.toHex();
}

std::optional<FileIdentity> FileIdentity::parse(const QByteArray& size, const QByteArray& sha256Hex)
{
    // At most 18 digits stay below 2^63, so toLongLong() cannot overflow. Leading zeros are
    // refused, as text() writes none.
    static const QRegularExpression sizeForm(QStringLiteral("^(0|[1-9][0-9]{0,17})$"));
    static const QRegularExpression hashForm(QStringLiteral("^[0-9a-f]{64}$"));
    if (!sizeForm.match(QString::fromLatin1(size)).hasMatch()
        || !hashForm.match(QString::fromLatin1(sha256Hex)).hasMatch())
        return std::nullopt;
    return FileIdentity{size.toLongLong(), QByteArray::fromHex(sha256Hex)};
}
