#pragma once

#include "FileIdentity.h"
#include "RunRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The list of files that one run wrote into an output folder (its models and its textures),
// each with what identified it when written, kept beside them as one of the run's records
// (RunRecords). The next run replaces or removes exactly those that are still as written, so a
// user's own file in that folder is never touched, whatever its name. The text begins with a
// heading line by which a manifest tells itself from the other records.
class RunManifest
{
public:
    // One listed file. Its name is stored escaped (percent-encoded UTF-8), so that no name, not
    // even one with a line feed, reads as several entries.
    struct Entry
    {
        QString file;
        FileIdentity identity;

        // "<size> <SHA-256> <escaped name>".
        QByteArray line() const;
        static QByteArray escaped(const QString& file);
        // Nothing when the name, unescaped, is no listable path.
        static std::optional<QString> unescaped(const QByteArray& text);
    };

    RunManifest(const QString& outputFolder, const RunRecords& records);

    // What the next run replaces or removes: the listed files that are still as the run wrote
    // them, and the manifest itself, each with what identifies it now; none when there is no
    // manifest. Throws RunRecords::notWrittenByRun when the entry at the manifest's name is no
    // manifest of this account's runs.
    QList<Entry> ownFiles() const;
    QString path() const;

    // The manifest's text, before it is sealed, for files given relative to the output folder.
    static QByteArray text(const QList<Entry>& files);
    // The listed files, or nothing when the text lacks the heading. Only a plain file name and
    // "textures/" with a plain file name are kept: a run deletes what a manifest lists.
    static std::optional<QList<Entry>> parse(const QByteArray& text);
    // A path a manifest may list: a plain file name, or "textures/" and one; never one of the
    // run's working names (".orvanta-...").
    static bool isListablePath(const QString& path);

    static const QString fileName;
    static const QString texturesFolderName;

private:
    QString m_folder;
    RunRecords m_records;
};
