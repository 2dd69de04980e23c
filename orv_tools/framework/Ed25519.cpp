/*
 * Checks detached Ed25519 signatures with libsodium. Both texts go through the same Base64
 * decoder, whose length check ensures that the raw pointers handed to libsodium cover the bytes it
 * reads, since that call takes no size for key or signature.
 */
#include "Ed25519.h"

#include <Error.h>

#include <sodium.h>

namespace {
// sodium_init returns 1 when the library is already initialised, so only a negative value is a
// failure.
void initialiseSodium()
{
    // Safe to call from several threads and more than once.
    if (sodium_init() < 0)
        throw Error(QStringLiteral("Failed to initialise the signature library"));
}
} // namespace

QByteArray ed25519Decode(const QString& base64, int expectedSize, const char* lengthError)
{
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // The lenient decoder reports no error, so a damaged text is noticed here only by its size.
    if (bytes.size() != expectedSize)
        throw Error(QString::fromLatin1(lengthError));
    return bytes;
}

bool ed25519Verify(const QByteArray& message, const QString& publicKey, const QString& signature)
{
    const QByteArray key = ed25519Decode(publicKey, crypto_sign_PUBLICKEYBYTES, "Public key has invalid length");
    const QByteArray sig = ed25519Decode(signature, crypto_sign_BYTES, "Signature has invalid length");
    initialiseSodium();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData()))
        == 0;
}
