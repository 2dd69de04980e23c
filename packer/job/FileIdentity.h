#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What tells a file that a run wrote from any other file later found at its name: its size and
// the SHA-256 of its content. Device and inode numbers would be cheaper, but FUSE file systems
// (exFAT, sshfs) may hand out new inode numbers for one file, and NFS a new device number after
// a remount; size and content hold wherever the folder lies.
struct FileIdentity
{
    qint64 size = 0;
    QByteArray sha256;

    bool operator==(const FileIdentity&) const = default;

    // Nothing when the path is not a regular file (a link is not followed) or cannot be read.
    // Its owner does not matter: sshfs shows the files a run writes as the server's user's.
    static std::optional<FileIdentity> of(const QString& path);
    static FileIdentity ofContent(const QByteArray& content);

    // "<size> <SHA-256 in hex>".
    QByteArray text() const;
    static std::optional<FileIdentity> parse(const QByteArray& size, const QByteArray& sha256Hex);
};
