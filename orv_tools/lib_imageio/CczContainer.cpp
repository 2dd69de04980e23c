#include "CczContainer.h"

#include "EncryptedPvrError.h"
#include "Error.h"

#include <QtEndian>

#include <sodium.h>

namespace QtUniversalImageLoader {

namespace {

constexpr qint64 MaxContent = qint64(1) << 30;
constexpr qint64 MaxRatio = 1032;  // deflate's best ratio

// The secretbox key of a 32-hex-digit key; false for any other text.
bool cipherKey(const QString& key, unsigned char out[crypto_secretbox_KEYBYTES])
{
    static const bool ready = sodium_init() >= 0;
    const QByteArray raw = QByteArray::fromHex(key.toLatin1());
    if (!ready || key.size() != 32 || raw.size() != 16 || raw.toHex() != key.toLower().toLatin1())
        return false;
    return crypto_generichash(out, crypto_secretbox_KEYBYTES, reinterpret_cast<const unsigned char*>(raw.constData()),
                              size_t(raw.size()), nullptr, 0) == 0;
}

QByteArray header(bool keyed)
{
    return keyed ? QByteArray("CCZp\x00\x00\x00\x00\x00\x00\x00\x00", 12) : QByteArray("CCZ!\x00\x00\x00\x02\x00\x00\x00\x00", 12);
}

QByteArray inflate(const QByteArray& compressed, const QString& path)
{
    if (compressed.size() < 4)
        throw Error(QStringLiteral("%1: Failed to decompress data").arg(path));
    const qint64 declared = qFromBigEndian<quint32>(compressed.constData());
    if (declared > MaxContent || declared > MaxRatio * (compressed.size() - 4))
        throw Error(QStringLiteral("%1: Failed to decompress data").arg(path));
    const QByteArray content = qUncompress(compressed);
    if (content.isEmpty())
        throw Error(QStringLiteral("%1: Failed to decompress data").arg(path));
    return content;
}

} // namespace

QByteArray CczContainer::pack(const QByteArray& content, const QString& key)
{
    const QByteArray compressed = qCompress(content);
    if (key.isEmpty())
        return header(false) + compressed;
    unsigned char k[crypto_secretbox_KEYBYTES];
    if (!cipherKey(key, k))
        throw Error(QStringLiteral("Invalid encryption key"));
    QByteArray out = header(true);
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    QByteArray sealed(compressed.size() + qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()),
                          reinterpret_cast<const unsigned char*>(compressed.constData()), size_t(compressed.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()), k);
    sodium_memzero(k, sizeof k);
    return out + nonce + sealed;
}

QByteArray CczContainer::unpack(const QByteArray& bytes, const QString& key, const QString& path)
{
    if (bytes.size() < 12 || !bytes.startsWith("CCZ") || (bytes[3] != '!' && bytes[3] != 'p'))
        throw Error(QStringLiteral("Failed to load image: %1 (Illegal file header)").arg(path));
    const bool keyed = bytes[3] == 'p';
    if (keyed && key.isEmpty())
        throw EncryptedPvrError(QStringLiteral("%1: Image is encrypted, key required").arg(path));
    if (bytes[4] != 0 || bytes[5] != 0)
        throw Error(QStringLiteral("%1: Unknown compression").arg(path));
    const int version = qFromBigEndian<quint16>(bytes.constData() + 6);
    if (keyed ? version != 0 : version > 2)
        throw Error(path + QStringLiteral(": Unknown file version ") + QString::number(version));
    if (!keyed)
        return inflate(bytes.mid(12), path);
    unsigned char k[crypto_secretbox_KEYBYTES];
    const qsizetype sealedAt = 12 + qsizetype(crypto_secretbox_NONCEBYTES);
    if (!cipherKey(key, k))
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    if (bytes.size() < sealedAt + qsizetype(crypto_secretbox_MACBYTES)) {
        sodium_memzero(k, sizeof k);
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    }
    QByteArray opened(bytes.size() - sealedAt - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int result = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(opened.data()), reinterpret_cast<const unsigned char*>(bytes.constData() + sealedAt),
        size_t(bytes.size() - sealedAt), reinterpret_cast<const unsigned char*>(bytes.constData() + 12), k);
    sodium_memzero(k, sizeof k);
    if (result != 0)
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    return inflate(opened, path);
}

} // namespace QtUniversalImageLoader
