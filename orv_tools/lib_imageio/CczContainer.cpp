#include "CczContainer.h"

#include "EncryptedPvrError.h"
#include "Error.h"

#include <QtEndian>

#include <sodium.h>
#include <zlib.h>

#include <climits>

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

// Inflates into a buffer of the declared length and stops the moment the stream would go
// beyond it, so a small file cannot claim little and inflate to gigabytes.
QByteArray inflate(const QByteArray& compressed, const QString& path)
{
    const Error failed(QStringLiteral("%1: Failed to decompress data").arg(path));
    if (compressed.size() < 4)
        throw failed;
    const qint64 declared = qFromBigEndian<quint32>(compressed.constData());
    const qint64 input = compressed.size() - 4;
    if (declared == 0 || declared > MaxContent || declared > MaxRatio * input || input > qint64(UINT_MAX))
        throw failed;
    QByteArray content(qsizetype(declared), Qt::Uninitialized);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        throw failed;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData() + 4));
    stream.avail_in = uInt(input);
    stream.next_out = reinterpret_cast<Bytef*>(content.data());
    stream.avail_out = uInt(declared);
    // With all input and the whole buffer given at once, anything but the stream's end means
    // corrupt data or more output than declared.
    const int result = ::inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced == 0)
        throw failed;
    content.truncate(qsizetype(produced));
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
