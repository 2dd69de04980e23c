/*
 * Keeps a random secret in a file of the account's data folder and uses it to append a MAC to a
 * text, and later to check that MAC and strip it. ofThisAccount() is the way in: it starts
 * libsodium, makes the folder, reads the key, and makes one only when no entry is at the path.
 * sealed() and opened() share one record layout through macPrefix and macSuffixSize, so a change
 * to either constant leaves earlier records unreadable.
 */
#include "AccountKey.h"

#include "OutputFolderFiles.h"

#include <Error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString keyFileName = QStringLiteral("run-key");
constexpr qsizetype keySize = crypto_auth_KEYBYTES;
// The key file and the records have these sizes built into their format; a library with other
// sizes stops the build here.
static_assert(crypto_auth_KEYBYTES == 32 && crypto_auth_BYTES == 32);
const QByteArray macPrefix = QByteArrayLiteral("mac ");
// "mac " + 64 hex digits + line feed: 4 + 64 + 1 = 69 bytes.
constexpr qsizetype macSuffixSize = 4 + 2 * crypto_auth_BYTES + 1;

Error refused(const QString& path, const QString& reason)
{
    return Error(QStringLiteral("The key of this account's runs is refused: %1. Remove it; the next run makes a new "
                                "one.")
                     .arg(reason),
                 path);
}

Error readFailure(const QString& path, int error)
{
    return Error(QStringLiteral("Failed to read the key of this account's runs: %1").arg(qt_error_string(error)), path);
}

// Nothing when no entry is at the path.
std::optional<QByteArray> readKey(const QString& path)
{
    // O_NOFOLLOW turns a link at the path into ELOOP, and O_NONBLOCK keeps a FIFO without a writer
    // from blocking the open. The checks that follow ask the descriptor, not the path, so they
    // hold for the very file that is read even if the name is given to another one meanwhile.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        if (error == ELOOP)
            throw refused(path, QStringLiteral("it is a link"));
        throw readFailure(path, error);
    }
    const auto closeDescriptor = qScopeGuard([descriptor]() { ::close(descriptor); });
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        throw readFailure(path, errno);
    if (!S_ISREG(status.st_mode))
        throw refused(path, QStringLiteral("it is not a regular file"));
    if (status.st_uid != ::geteuid())
        throw refused(path, QStringLiteral("it belongs to another account"));
    // Who may write the key may forge records as well as who may read it.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw refused(path, QStringLiteral("group or others may read or change it"));
    // A longer file would satisfy the read of 32 bytes as well, so its size is compared first. A
    // short or failed read is refused too.
    QByteArray bytes(keySize, '\0');
    if (status.st_size != keySize || ::read(descriptor, bytes.data(), size_t(keySize)) != keySize)
        throw refused(path, QStringLiteral("it does not hold %1 bytes").arg(keySize));
    return bytes;
}

// The content is written under a draft name first, so that a run reading the key's path does not
// meet a half-written key. A normal return means only that an entry is at the path, perhaps
// another run's, so the caller must read it back instead of using the bytes made here.
void makeKey(const QString& path)
{
    QByteArray bytes(keySize, '\0');
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    // 8 random bytes, 16 hex digits in the name, keep the drafts of runs that start together
    // apart.
    QByteArray draftSuffix(8, '\0');
    randombytes_buf(draftSuffix.data(), size_t(draftSuffix.size()));
    const QString draft = path + QStringLiteral(".new-") + QString::fromLatin1(draftSuffix.toHex());
    OutputFolderFiles::writeNewFile(draft, bytes);
    try {
        OutputFolderFiles::moveToFreeName(draft, path);
    } catch (const Error&) {
        ::unlink(QFile::encodeName(draft).constData());
        // Another run made the key first: its key is the key.
        if (!OutputFolderFiles::exists(path))
            throw;
    }
}

} // namespace

AccountKey::AccountKey(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

QString AccountKey::path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(keyFileName);
}

AccountKey AccountKey::ofThisAccount()
{
    // sodium_init() gives 0 at the first start, 1 when already started and −1 on failure. It must
    // come before makeKey() draws random bytes.
    static const bool sodiumReady = sodium_init() >= 0;
    const QString file = path();
    if (!sodiumReady)
        throw Error(QStringLiteral("The key of this account's runs cannot be used: libsodium did not start."), file);
    const QString folder = QFileInfo(file).absolutePath();
    // Without a known data location the path would be relative and the key would land in the
    // working directory.
    if (!QDir::isAbsolutePath(file) || !QDir().mkpath(folder))
        throw Error(QStringLiteral("Failed to create the folder of the key of this account's runs"), folder);
    std::optional<QByteArray> bytes = readKey(file);
    if (!bytes) {
        makeKey(file);
        // Reads whichever key took the name, with the same checks as any other. Nothing here means
        // that the file vanished in between.
        bytes = readKey(file);
        if (!bytes)
            throw readFailure(file, ENOENT);
    }
    return AccountKey(*bytes);
}

QByteArray AccountKey::sealed(const QByteArray& text) const
{
    QByteArray mac(crypto_auth_BYTES, '\0');
    crypto_auth(reinterpret_cast<unsigned char*>(mac.data()), reinterpret_cast<const unsigned char*>(text.constData()),
                static_cast<unsigned long long>(text.size()), reinterpret_cast<const unsigned char*>(m_bytes.constData()));
    // Nothing separates the text from the MAC: "a\n" becomes "a\nmac …\n". A text that should keep
    // the MAC on a line of its own has to end with a line feed.
    return text + macPrefix + mac.toHex() + '\n';
}

std::optional<QByteArray> AccountKey::opened(const QByteArray& sealed) const
{
    if (sealed.size() < macSuffixSize || !sealed.endsWith('\n'))
        return std::nullopt;
    // The MAC has a fixed size: whatever the text holds, it ends where the MAC begins.
    const qsizetype macStart = sealed.size() - macSuffixSize;
    if (sealed.mid(macStart, macPrefix.size()) != macPrefix)
        return std::nullopt;
    // fromHex() skips characters that are not hex digits, so a damaged MAC comes out shorter. The
    // size check below has to come before crypto_auth_verify(), which reads 32 bytes.
    const QByteArray mac = QByteArray::fromHex(sealed.mid(macStart + macPrefix.size(), 2 * crypto_auth_BYTES));
    const QByteArray text = sealed.left(macStart);
    if (mac.size() != crypto_auth_BYTES
        || crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac.constData()),
                              reinterpret_cast<const unsigned char*>(text.constData()),
                              static_cast<unsigned long long>(text.size()),
                              reinterpret_cast<const unsigned char*>(m_bytes.constData()))
               != 0)
        return std::nullopt;
    return text;
}
