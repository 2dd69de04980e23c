#pragma once

#include <QString>
#include <QStringList>

// The list of files that one run wrote into a textures folder, kept beside them. The next
// run deletes exactly those, so a user's own file in that folder is never touched, whatever
// its name.
class RunManifest
{
public:
    explicit RunManifest(const QString& folder);

    // The listed names; none when there is no manifest. Names that are not plain file names of
    // the folder are dropped: the manifest is a file anyone may edit.
    QStringList read() const;
    // Replaces the manifest in one step. Throws Error when it cannot be written.
    void write(const QStringList& fileNames) const;
    // Deletes the listed files that are still regular files (a link is left alone, never
    // followed), then the manifest itself.
    void removeListedFiles() const;
    // Whether the name is listed.
    bool lists(const QString& fileName) const;

    QString path() const;

    // The names of a manifest's text, one a line, kept as read() keeps them.
    static QStringList parse(const QByteArray& text);

    static const QString fileName;

private:
    QString m_folder;
};
