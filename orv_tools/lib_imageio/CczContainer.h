#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace QtUniversalImageLoader {

class InflatingTextureStream;
class TextureDeviceStream;
class TextureStream;

// The "pvr.ccz" container: a 16-byte big-endian header ("CCZ!" plain, version 2; "CCZp" keyed,
// version 0), then the content as qCompress writes it (length, zlib stream).
//
// The keyed variant enciphers the qCompress bytes with libsodium's secretbox; the cipher key
// is the BLAKE2b hash (crypto_generichash, 32 bytes) of the 128-bit key given as 32 hex
// digits, and the random nonce follows the header. A wrong key fails authentication and is
// reported as EncryptedPvrError "%1: Invalid encryption key"; keys are never logged.
//
// Reading checks the header and the declared length (at most 1 GiB and 1032 times the
// compressed size) before anything is inflated; the content is then inflated only as far as it
// is read. Keyed content is deciphered whole first, as the cipher authenticates it whole.
class CczContainer
{
public:
    // Reads the header from the file's first byte on; content() then gives what it holds.
    CczContainer(TextureStream& file, const QString& key);
    CczContainer(const CczContainer&) = delete;
    CczContainer& operator=(const CczContainer&) = delete;
    ~CczContainer();

    // Its remaining() is the length the header declares.
    TextureStream& content();

    static QByteArray pack(const QByteArray& content, const QString& key);

private:
    std::unique_ptr<TextureDeviceStream> m_opened;  // deciphered keyed content
    std::unique_ptr<InflatingTextureStream> m_content;
};

} // namespace QtUniversalImageLoader
