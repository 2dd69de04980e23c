#pragma once

#include <QByteArray>
#include <QString>

namespace QtUniversalImageLoader {

// The "pvr.ccz" container: a 16-byte big-endian header ("CCZ!" plain, version 2; "CCZp" keyed,
// version 0), then the content as qCompress writes it (length, zlib stream).
//
// The keyed variant enciphers the qCompress bytes with libsodium's secretbox; the cipher key
// is the BLAKE2b hash (crypto_generichash, 32 bytes) of the 128-bit key given as 32 hex
// digits, and the random nonce follows the header. A wrong key fails authentication and is
// reported as EncryptedPvrError "%1: Invalid encryption key"; keys are never logged.
// The declared length is checked (at most 1 GiB and 1032 times the compressed size) before
// anything is inflated, and the content is inflated into a buffer of that length: a stream
// that holds more is refused as soon as it overflows the buffer.
class CczContainer
{
public:
    static QByteArray pack(const QByteArray& content, const QString& key);
    // path only fills the messages.
    static QByteArray unpack(const QByteArray& bytes, const QString& key, const QString& path);
};

} // namespace QtUniversalImageLoader
