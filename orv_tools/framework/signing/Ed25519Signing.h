#pragma once

#include <QByteArray>
#include <QString>

// Key creation and signing for Ed25519, kept out of the application: only tests and release
// tooling link this. The private key is the 64-byte expanded form (the SHA-512 digest of a
// seed, clamped as RFC 8032 asks), Base64 like every key. Secret bytes are wiped after use
// and never logged.

// A fresh key pair from 32 bytes of the system's random source. Throws Error "Failed to
// create ED25529 seed." when the source gives none.
void ed25519GenerateKeyPair(QString& publicKey, QString& privateKey);

// The Base64 signature of the message. Throws Error "Public key has invalid length", then
// "Private key has invalid length", for keys of the wrong size.
QString ed25519Sign(const QByteArray& message, const QString& publicKey, const QString& privateKey);
