#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures as published (RFC 8032) over libsodium. Keys and signatures travel as
// Base64 texts, decoded leniently (characters outside the alphabet are skipped). Sizes:
// public key 32 bytes, signature 64 bytes. The application only verifies; creating keys and
// signing live in a separate library that only tests and release tooling link.

// True when the signature is valid for the message under the key. Throws Error "Public key
// has invalid length", then "Signature has invalid length", for texts of the wrong size.
bool ed25519Verify(const QByteArray& message, const QString& publicKey, const QString& signature);

// The decoded bytes of a Base64 text; throws Error with the message when they are not
// expectedSize bytes long.
QByteArray ed25519Decode(const QString& base64, int expectedSize, const char* lengthError);
