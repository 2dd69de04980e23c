#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class IAbortCheck;
class IStatusListener;

// Lists the files below a folder in a reproducible depth-first order: a folder's own files by
// name ignoring case (ties by exact name), then each sub-folder in the same order. Patterns
// match the whole absolute path ignoring case; folder names exclude case-sensitively and do not
// stop a folder from being entered for its files' sake. Every folder is entered at most once per
// scan (by canonical path), so links that form a cycle end. Not shared between threads.
class DirectoryScanner
{
public:
    DirectoryScanner() = default;
    explicit DirectoryScanner(const QString& includeWildcard);
    DirectoryScanner(const QStringList& includeWildcards, const QStringList& excludedFolderNames);

    void setIncludeWildcards(const QStringList& wildcards);
    QList<QRegularExpression> includePatterns() const { return m_includePatterns; }
    // Extensions without dot; an empty list takes every file.
    void setFileExtensions(const QStringList& extensions);
    void setExcludeWildcards(const QStringList& wildcards);
    QList<QRegularExpression> excludePatterns() const { return m_excludePatterns; }
    void setExcludedFolderNames(const QStringList& names);
    // Also hidden and system entries.
    void setIncludeHidden(bool includeHidden);
    // Not owned; asked on entering every folder, from the scanning thread.
    void setAbortCheck(const IAbortCheck* abortCheck);
    // Not owned; told about every folder entered.
    void setStatusListener(IStatusListener* listener);

    // One folder's entries, "." and ".." included, sorted as described above.
    QList<QFileInfo> entries(const QDir& dir) const;
    // Regular files (or links to them) that the patterns take.
    QList<QFileInfo> filterFiles(const QList<QFileInfo>& entries) const;
    // Folders (or links to them) to descend into.
    QList<QFileInfo> filterFolders(const QList<QFileInfo>& entries) const;
    QList<QFileInfo> files(const QDir& dir) const;
    QList<QFileInfo> subFolders(const QDir& dir) const;

    // A missing or unreadable folder gives nothing; an abort ends early with what was gathered.
    QList<QFileInfo> scan(const QString& folder) const;
    // The file paths of scan, beginning with the folder as given.
    QStringList filePaths(const QString& folder) const;
    // Absolute paths of all non-hidden sub-folders in QDir's name order; uses no member.
    QStringList subFolderPathsRecursive(const QString& folder) const;
    // The first regular file below the root whose path equals root/…/fileName, where fileName
    // may hold several components and must start at a component boundary; empty when none.
    static QString findFileRecursive(const QString& root, const QString& fileName);

    // The announcement of entering a folder; long paths keep their last 40 characters.
    static QString statusText(const QString& folder);

private:
    void scanFolder(const QString& folder, QList<QFileInfo>& result, QSet<QString>& visited) const;
    void subFoldersRecursive(const QString& folder, QStringList& result, QSet<QString>& visited) const;
    bool aborted() const;

    QList<QRegularExpression> m_includePatterns;
    QStringList m_excludedFolderNames;
    QList<QRegularExpression> m_excludePatterns;
    bool m_includeHidden = false;
    const IAbortCheck* m_abortCheck = nullptr;
    IStatusListener* m_statusListener = nullptr;
};
