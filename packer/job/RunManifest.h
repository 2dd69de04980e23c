#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The list of files that one run wrote into an output folder (its models and its textures),
// kept beside them. The next run replaces or removes exactly those, so a user's own file in
// that folder is never touched, whatever its name. The text begins with a heading line by
// which a manifest tells itself from a user's file of the same name.
class RunManifest
{
public:
    explicit RunManifest(const QString& outputFolder);

    // The listed files, relative to the output folder; none when there is no manifest. Throws
    // Error when the entry at the manifest's name is no manifest (a link, a folder, a file
    // without the heading): it was not written by an earlier run.
    QStringList read() const;
    QString path() const;

    // The manifest's text for files given relative to the output folder.
    static QByteArray text(const QStringList& files);
    // The listed files, or nothing when the text lacks the heading. The manifest is a file
    // anyone may edit: only a plain file name and "textures/" with a plain file name are kept.
    static std::optional<QStringList> parse(const QByteArray& text);
    // A path a manifest may list: a plain file name, or "textures/" and one; never one of the
    // run's working names (".orvanta-...").
    static bool isListablePath(const QString& path);

    static const QString fileName;
    static const QString texturesFolderName;

private:
    QString m_folder;
};
