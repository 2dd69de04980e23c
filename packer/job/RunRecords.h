#pragma once

#include "AccountKey.h"
#include "FileIdentity.h"

#include <Error.h>

#include <QByteArray>
#include <QString>

#include <optional>

// What a run counts as its own in an output folder, decided in this one place. The records a
// run leaves there (the run manifest, the swap journal and the marker in each of its work
// folders) are sealed with this account's key (AccountKey): one that does not open under it is
// not ours, whoever wrote it, exactly like a file that is no record at all. Nothing such a record
// names is moved or deleted, and where it is in the way the run is refused (notWrittenByRun). A
// work folder is ours only when a believed record names it. The owner of an entry decides
// nothing: sshfs shows the files a run writes as the server's user's, and only this account
// holds its key.
//
// Records are not bound to their folder: a copy of a whole output folder is run into as the
// original is. A record copied alone into another folder names files by their content (size and
// SHA-256), so it can make a run replace or remove only files identical to outputs of this
// account's own runs; and as records are readable by this account alone, no other account can
// copy one.
class RunRecords
{
public:
    struct Record
    {
        // Without its seal.
        QByteArray text;
        // Of the whole file as read.
        FileIdentity identity;
    };

    explicit RunRecords(const AccountKey& key);

    // Nothing when no entry is at the path. Throws notWrittenByRun when the entry is anything but
    // a record sealed with this account's key, Error when it cannot be read.
    std::optional<Record> read(const QString& path) const;
    // Writes the text, sealed, to a new file readable by this account alone.
    void write(const QString& path, const QByteArray& text) const;

    // Called right after the work folder is made: a run stopped before its journal was written
    // leaves a folder that the next run still knows for its own.
    void markWorkFolder(const QString& workFolder) const;
    bool isMarkedWorkFolder(const QString& workFolder) const;

    // ".orvanta-work-" and six letters or digits, as mkdtemp makes them.
    static bool isWorkFolderName(const QString& name);
    static const QString workFolderPrefix;
    static const QString markerName;

    // Names the entry, says that no run of this account wrote it and what the user may do.
    static Error notWrittenByRun(const QString& path);

private:
    AccountKey m_key;
};
