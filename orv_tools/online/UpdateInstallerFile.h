#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Keeps a verified installer where no other user can read or replace it: a new folder of its
// own (0700) under the temporary location, the file created there exclusively (0600). The
// file is named after the last segment of the download address's decoded path, reduced to
// letters, digits, ".", "_" and "-", so no address can name a file elsewhere; the query never
// takes part.
class UpdateInstallerFile
{
public:
    // "orvanta-update" when nothing usable is left, or only "." or "..".
    static QString fileName(const QUrl& address);

    // True with path = the written file. False with path = the intended file (or the folder
    // when none could be made) and nothing left behind.
    static bool save(const QUrl& address, const QByteArray& data, QString& path);
};
