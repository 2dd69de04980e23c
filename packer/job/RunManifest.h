#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list of files that one run wrote into an output folder (its models and its textures),
// each with what identified it when written, kept beside them. The next run replaces or
// removes exactly those that are still as written, so a user's own file in that folder is
// never touched, whatever its name or the list says. The text begins with a heading line by
// which a manifest tells itself from a user's file of the same name.
class RunManifest
{
public:
    // One listed file. Its name is stored escaped (percent-encoded UTF-8), so that no name, not
    // even one with a line feed, reads as several entries.
    struct Entry
    {
        QString file;
        // Missing in the lists of earlier versions, which any program could have written: such a
        // file counts as the user's.
        std::optional<FileIdentity> identity;

        // "<size> <SHA-256> <escaped name>"; only for an entry with its identity.
        QByteArray line() const;
        static QByteArray escaped(const QString& file);
        // Nothing when the name, unescaped, is no listable path.
        static std::optional<QString> unescaped(const QByteArray& text);
    };

    explicit RunManifest(const QString& outputFolder);

    // The listed files, relative to the output folder; none when there is no manifest. Throws
    // Error when the entry at the manifest's name is no manifest (a link, a folder, a file
    // without the heading): it was not written by an earlier run.
    QList<Entry> read() const;
    // The listed files that are still the files the run wrote. Throws as read().
    QStringList unchangedFiles() const;
    QString path() const;

    // The manifest's text for files given relative to the output folder.
    static QByteArray text(const QList<Entry>& files);
    // The listed files, or nothing when the text lacks the heading. The manifest is a file
    // anyone may edit: only a plain file name and "textures/" with a plain file name are kept.
    static std::optional<QList<Entry>> parse(const QByteArray& text);
    // A path a manifest may list: a plain file name, or "textures/" and one; never one of the
    // run's working names (".orvanta-...").
    static bool isListablePath(const QString& path);

    static const QString fileName;
    static const QString texturesFolderName;

private:
    QString m_folder;
};
