/*
 * Packs texture content into a CCZ container and opens it again as a stream. pack compresses and,
 * given a key, seals the result behind a random nonce; the constructor checks the header and
 * undoes these steps. Plain content is inflated straight from the caller's stream, which must
 * therefore outlive this object, while keyed content is first opened into m_opened. Key problems
 * raise EncryptedPvrError and other damage raises Error, so callers can tell them apart.
 */
#include "CczContainer.h"

#include "EncryptedPvrError.h"
#include "Error.h"
#include "InflatingTextureStream.h"
#include "TextureDeviceStream.h"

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
    // fromHex skips characters that are not hex digits, so the text is compared with its round
    // trip: 30 digits and two spaces would give just 15 bytes.
    if (!ready || key.size() != 32 || raw.size() != 16 || raw.toHex() != key.toLower().toLatin1())
        return false;
    // Stretches the 16 key bytes to the 32 that secretbox takes.
    return crypto_generichash(out, crypto_secretbox_KEYBYTES, reinterpret_cast<const unsigned char*>(raw.constData()),
                              size_t(raw.size()), nullptr, 0) == 0;
}

QByteArray header(bool keyed)
{
    // The explicit length keeps the zero bytes. Bytes 6 and 7 hold the big-endian version.
    return keyed ? QByteArray("CCZp\x00\x00\x00\x00\x00\x00\x00\x00", 12) : QByteArray("CCZ!\x00\x00\x00\x02\x00\x00\x00\x00", 12);
}

// The content behind its 4-byte length, inflated as it is read; the length is checked first,
// so that a small file cannot claim gigabytes.
std::unique_ptr<InflatingTextureStream> inflating(TextureStream& compressed, const QString& path)
{
    const Error failed(QStringLiteral("%1: Failed to decompress data").arg(path));
    char length[4];
    if (compressed.readUpTo(length, 4) < 4)
        throw failed;
    const qint64 declared = qFromBigEndian<quint32>(length);
    const qint64 input = compressed.remaining();
    // With 100 compressed bytes left, a declared length above 103200 is refused.
    if (declared == 0 || declared > MaxContent || declared > MaxRatio * input)
        throw failed;
    return std::make_unique<InflatingTextureStream>(compressed, InflatingTextureStream::Wrapper::Zlib, declared);
}

} // namespace

QByteArray CczContainer::pack(const QByteArray& content, const QString& key)
{
    // qCompress puts the big-endian content length in front of the zlib stream, which inflating
    // reads back.
    const QByteArray compressed = qCompress(content);
    if (key.isEmpty())
        return header(false) + compressed;
    unsigned char k[crypto_secretbox_KEYBYTES];
    if (!cipherKey(key, k))
        throw Error(QStringLiteral("Invalid encryption key"));
    QByteArray out = header(true);
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    // A nonce must not repeat under one key, so each call draws a new one. It is stored
    // unencrypted because opening needs it.
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    QByteArray sealed(compressed.size() + qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()),
                          reinterpret_cast<const unsigned char*>(compressed.constData()), size_t(compressed.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()), k);
    // Unlike a plain memset, this wipe is not optimised away.
    sodium_memzero(k, sizeof k);
    return out + nonce + sealed;
}

CczContainer::CczContainer(TextureStream& file, const QString& key)
{
    const QString& path = file.path();
    QByteArray header(12, Qt::Uninitialized);
    // Cut to the bytes actually read, so that the size test below catches a short file.
    header.truncate(qsizetype(file.readUpTo(header.data(), header.size())));
    if (header.size() < 12 || !header.startsWith("CCZ") || (header[3] != '!' && header[3] != 'p'))
        throw Error(QStringLiteral("Failed to load image: %1 (Illegal file header)").arg(path));
    const bool keyed = header[3] == 'p';
    if (keyed && key.isEmpty())
        throw EncryptedPvrError(QStringLiteral("%1: Image is encrypted, key required").arg(path));
    if (header[4] != 0 || header[5] != 0)
        throw Error(QStringLiteral("%1: Unknown compression").arg(path));
    const int version = qFromBigEndian<quint16>(header.constData() + 6);
    // Plain files may have version 0, 1 or 2; keyed ones must have 0.
    if (keyed ? version != 0 : version > 2)
        throw Error(path + QStringLiteral(": Unknown file version ") + QString::number(version));
    // A key passed for a plain file is ignored.
    if (!keyed) {
        m_content = inflating(file, path);
        return;
    }
    unsigned char k[crypto_secretbox_KEYBYTES];
    if (!cipherKey(key, k))
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    const QByteArray rest = file.readToEnd();
    const qsizetype sealedAt = qsizetype(crypto_secretbox_NONCEBYTES);
    // Too short for the 24-byte nonce and the 16-byte authentication tag; without this test the
    // buffer size below could go negative.
    if (rest.size() < sealedAt + qsizetype(crypto_secretbox_MACBYTES)) {
        sodium_memzero(k, sizeof k);
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    }
    QByteArray opened(rest.size() - sealedAt - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int result = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(opened.data()), reinterpret_cast<const unsigned char*>(rest.constData() + sealedAt),
        size_t(rest.size() - sealedAt), reinterpret_cast<const unsigned char*>(rest.constData()), k);
    // Wiped before the result is tested, so that the failing path clears the key too.
    sodium_memzero(k, sizeof k);
    if (result != 0)
        throw EncryptedPvrError(QStringLiteral("%1: Invalid encryption key").arg(path));
    // m_content reads from m_opened, so m_opened is created first; being declared first, it is
    // also destroyed last.
    m_opened = std::make_unique<TextureDeviceStream>(opened, path);
    m_content = inflating(*m_opened, path);
}

// Defined here because the unique_ptr members need the complete stream types, which the header
// only declares.
CczContainer::~CczContainer() = default;

TextureStream& CczContainer::content()
{
    return *m_content;
}

} // namespace QtUniversalImageLoader
