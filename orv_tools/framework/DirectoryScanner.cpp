/*
 * Lists files and folders below a folder, filtered by wildcards and folder names. scan() reads
 * each folder once, takes its files from that listing and then goes into its subfolders, with a
 * set of canonical paths to stop loops through links. subFolderPathsRecursive() and
 * findFileRecursive() walk on their own and use none of the configured filters, nor the abort
 * check or the status listener.
 */
#include "DirectoryScanner.h"

#include "FileTools.h"
#include "GLogStream.h"
#include "IAbortCheck.h"
#include "IStatusListener.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

QList<QRegularExpression> patternsOf(const QStringList& wildcards)
{
    QList<QRegularExpression> patterns;
    patterns.reserve(wildcards.size());
    for (const QString& wildcard : wildcards)
        patterns.append(FileTools::wildcardToRegularExpression(wildcard, Qt::CaseInsensitive));
    return patterns;
}

// False for an empty list, which suits the exclude patterns; filterFiles() has to treat an empty
// include list separately.
bool anyMatches(const QList<QRegularExpression>& patterns, const QString& path)
{
    return std::any_of(patterns.cbegin(), patterns.cend(),
                       [&path](const QRegularExpression& pattern) { return pattern.match(path).hasMatch(); });
}

// A link to a folder already entered (or to one of its ancestors) would otherwise recurse without end.
bool firstVisit(const QString& folder, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; it is let through unrecorded.
    if (canonical.isEmpty())
        return true;
    if (visited.contains(canonical))
        return false;
    visited.insert(canonical);
    return true;
}

} // namespace

DirectoryScanner::DirectoryScanner(const QString& includeWildcard)
    : m_includePatterns(patternsOf({includeWildcard}))
{
}

DirectoryScanner::DirectoryScanner(const QStringList& includeWildcards, const QStringList& excludedFolderNames)
    : m_includePatterns(patternsOf(includeWildcards))
    , m_excludedFolderNames(excludedFolderNames)
{
}

void DirectoryScanner::setIncludeWildcards(const QStringList& wildcards)
{
    m_includePatterns = patternsOf(wildcards);
}

// Takes extensions without the dot: "png" becomes "*.png". Replaces the include wildcards, and an
// empty list lets all files pass.
void DirectoryScanner::setFileExtensions(const QStringList& extensions)
{
    QStringList wildcards;
    for (const QString& extension : extensions)
        wildcards.append(QStringLiteral("*.") + extension);
    m_includePatterns = patternsOf(wildcards);
}

void DirectoryScanner::setExcludeWildcards(const QStringList& wildcards)
{
    m_excludePatterns = patternsOf(wildcards);
}

void DirectoryScanner::setExcludedFolderNames(const QStringList& names)
{
    m_excludedFolderNames = names;
}

void DirectoryScanner::setIncludeHidden(bool includeHidden)
{
    m_includeHidden = includeHidden;
}

// The pointer is stored, not owned, so the object must outlive the scans that use it. Null means
// no abort.
void DirectoryScanner::setAbortCheck(const IAbortCheck* abortCheck)
{
    m_abortCheck = abortCheck;
}

void DirectoryScanner::setStatusListener(IStatusListener* listener)
{
    m_statusListener = listener;
}

QList<QFileInfo> DirectoryScanner::entries(const QDir& dir) const
{
    QDir::Filters filters = QDir::AllEntries;
    if (m_includeHidden)
        filters |= QDir::Hidden | QDir::System;
    // Sorting is left to the comparison below, so the directory's own order does not matter.
    QList<QFileInfo> list = dir.entryInfoList(filters, QDir::NoSort);
    // The exact-name tiebreak keeps names that differ only in case in one order on every run.
    std::stable_sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QString nameA = a.fileName();
        const QString nameB = b.fileName();
        const int order = QString::compare(nameA, nameB, Qt::CaseInsensitive);
        // "a.txt" and "A.txt" are equal in the first comparison; the second puts "A.txt" first, as
        // capitals have lower codes.
        return order != 0 ? order < 0 : QString::compare(nameA, nameB, Qt::CaseSensitive) < 0;
    });
    return list;
}

// Patterns are matched against the absolute path, not the bare name. An exclude match wins over an
// include match.
QList<QFileInfo> DirectoryScanner::filterFiles(const QList<QFileInfo>& entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!m_includePatterns.isEmpty() && !anyMatches(m_includePatterns, path))
            continue;
        if (anyMatches(m_excludePatterns, path))
            continue;
        if (entry.isFile())
            result.append(entry);
    }
    return result;
}

// Wildcards play no part here: a folder whose path matches an exclude pattern is still entered,
// and its files are tested one by one. The names "." and ".." must go, because the listing
// contains them.
QList<QFileInfo> DirectoryScanner::filterFolders(const QList<QFileInfo>& entries) const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir() && name != QLatin1String(".") && name != QLatin1String("..")
            && !m_excludedFolderNames.contains(name, Qt::CaseSensitive))
            result.append(entry);
    }
    return result;
}

QList<QFileInfo> DirectoryScanner::files(const QDir& dir) const
{
    return filterFiles(entries(dir));
}

QList<QFileInfo> DirectoryScanner::subFolders(const QDir& dir) const
{
    return filterFolders(entries(dir));
}

QString DirectoryScanner::statusText(const QString& folder)
{
    // A path of 40 characters is shown whole; one of 41 becomes "..." and its last 40 characters.
    const int shown = 40;
    const QString path = folder.size() <= shown ? folder : QStringLiteral("...") + folder.right(shown);
    return QCoreApplication::translate("DirectoryScanner", "Scanning directory '%1'").arg(path);
}

bool DirectoryScanner::aborted() const
{
    return m_abortCheck && m_abortCheck->isAborted();
}

QList<QFileInfo> DirectoryScanner::scan(const QString& folder) const
{
    QList<QFileInfo> result;
    // Made anew for each call, so a second scan of the same folder starts afresh.
    QSet<QString> visited;
    scanFolder(folder, result, visited);
    return result;
}

void DirectoryScanner::scanFolder(const QString& folder, QList<QFileInfo>& result, QSet<QString>& visited) const
{
    // The abort is checked once per folder. A stopped scan returns the files collected so far,
    // with no sign that it is incomplete.
    if (aborted() || !firstVisit(folder, visited))
        return;
    if (m_statusListener)
        m_statusListener->statusMessage(statusText(folder));
    const QList<QFileInfo> listing = entries(QDir(folder));
    // Files of a folder come before those of its subfolders.
    result.append(filterFiles(listing));
    for (const QFileInfo& sub : filterFolders(listing))
        scanFolder(sub.filePath(), result, visited);
}

QStringList DirectoryScanner::filePaths(const QString& folder) const
{
    QStringList paths;
    for (const QFileInfo& info : scan(folder))
        paths.append(info.filePath());
    return paths;
}

QStringList DirectoryScanner::subFolderPathsRecursive(const QString& folder) const
{
    QStringList result;
    QSet<QString> visited;
    // Records the start folder, so a link back to it is listed but not entered.
    firstVisit(folder, visited);
    subFoldersRecursive(folder, result, visited);
    return result;
}

void DirectoryScanner::subFoldersRecursive(const QString& folder, QStringList& result, QSet<QString>& visited) const
{
    const QDir dir(folder);
    // Hidden folders are left out here whatever setIncludeHidden() says, as the filter does not
    // ask for them.
    for (const QString& name : dir.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.absoluteFilePath(name);
        // Added before the visit check, so a link to a folder already entered still appears in the
        // result.
        result.append(path);
        if (firstVisit(path, visited))
            subFoldersRecursive(path, result, visited);
    }
}

// Returns the first match in the iterator's order, which is not sorted, or an empty string. The
// name may include folders, such as "icons/a.png", because it is compared with the end of the
// path.
QString DirectoryScanner::findFileRecursive(const QString& root, const QString& fileName)
{
    namespace fs = std::filesystem;
    const fs::path rootPath(QDir::toNativeSeparators(root).toStdString());
    const std::string wanted = QDir::toNativeSeparators(fileName).toStdString();
    // An empty name would match the end of every path.
    if (wanted.empty())
        return QString();
    const fs::file_status rootStatus = fs::status(rootPath);
    if (!fs::is_directory(rootStatus))
        return QString();
    try {
        // The iterator does not follow links to folders by default, so no set of visited folders
        // is needed.
        for (fs::recursive_directory_iterator it(rootPath, fs::directory_options::skip_permission_denied), end;
             it != end; ++it) {
            std::error_code error;
            // A failed status query does not throw with the error argument; the entry then does
            // not count as a regular file and is skipped.
            if (!fs::is_regular_file(it->status(error)))
                continue;
            const std::string path = it->path().string();
            if (path.size() < wanted.size() || path.compare(path.size() - wanted.size(), wanted.size(), wanted) != 0)
                continue;
            // "a.png" must not find "data.png".
            const std::size_t start = path.size() - wanted.size();
            // For "a.png" in "/x/data.png" start is 6 and the character before it is 't', so it is
            // refused; in "/x/a.png" it is the separator. A wanted name that begins with '/'
            // brings its own boundary.
            if (start == 0 || path[start - 1] == fs::path::preferred_separator || wanted.front() == '/')
                return QDir::fromNativeSeparators(QString::fromStdString(path));
        }
    } catch (const std::exception& e) {
        // An error while moving through the tree ends the search, and the caller gets the same
        // empty string as for a file not found.
        gWarningAs("DirectoryScanner") << "DirectoryScanner::findFileRecursive: unexpected error:" << e.what();
    }
    return QString();
}
