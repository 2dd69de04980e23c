#pragma once

#include <QString>
#include <QVersionNumber>

// The frame of a project file, shared by its reader and writer.
struct ProjectFileFormat
{
    static const QString rootTag;
    // The program version recorded in every file; a file from a later program is refused,
    // since it may hold settings this one would silently drop on the next save.
    static const QString programVersionAttribute;
    static const QVersionNumber programVersion;
    // The version of the data layout; recorded, not compared.
    static const QString dataVersionAttribute;
    static const QString dataVersion;
    // Far above real projects (a thousand entries take some 60 KB); a larger file is refused
    // before a byte of it is read, since the parsed document takes several times the file.
    static constexpr qint64 maxFileSize = qint64(64) << 20;
    // Far above real projects too. Opening looks up and loads every listed model, so a file
    // listing more is refused before its document is built; adding stops there too, so that no
    // project can be saved that would not open again.
    static constexpr int maxModelFiles = 10000;
};
