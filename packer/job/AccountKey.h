#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The secret by which this account's runs know the records they leave in output folders from
// files that anyone else could have written there. A record ends with "mac ", 64 hex digits and
// a line feed: the HMAC-SHA-512-256 (libsodium's crypto_auth) under the key of everything before
// them. This is the one file of the library that names libsodium.
//
// The key file, "run-key" in the account's data folder of the program
// (QStandardPaths::AppDataLocation, for Orvanta $XDG_DATA_HOME/orvanta.org/Orvanta):
// - 32 random bytes, made at the first run that needs them. They are written into a file of
//   their own, created exclusively, never through a link and readable by the account alone,
//   which then takes the key's name by a move that never replaces. Of two runs that make the
//   key at once, one takes the name and both use its key.
// - Read without following a link, and refused with an Error naming it unless it is a regular
//   file of this account that neither group nor others may read, holding exactly 32 bytes.
// A record that another account, another computer or an earlier version wrote, or that was
// changed by hand, does not open.
class AccountKey
{
public:
    // Throws Error naming the key file when it cannot be made or read, or is refused.
    static AccountKey ofThisAccount();
    static QString path();

    // The text followed by its MAC.
    QByteArray sealed(const QByteArray& text) const;
    // The text before the MAC; nothing when the MAC is missing or does not hold.
    std::optional<QByteArray> opened(const QByteArray& sealed) const;

private:
    explicit AccountKey(const QByteArray& bytes);

    QByteArray m_bytes;
};
