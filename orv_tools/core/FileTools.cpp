/*
 * Reads, writes, copies, lists and deletes files, and works out names and patterns from paths.
 * Reading and writing report failure by throwing Error with the path and Qt's reason, whereas
 * removeDirectoryRecursively returns false and touchFile stays silent. Both write functions create
 * the parent folder and then share writeAll; copyFile is a read followed by a write, and
 * copyDirectory repeats it for each file listed. No state is kept between calls.
 */
#include "FileTools.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileTools", text);
}

// The message is the translation key and must hold %1 for the path and %2 for the reason. Both are
// filled in one pass, so a "%2" inside a path stays as it is.
[[noreturn]] void throwFileError(const char* message, const QString& path, const QString& reason)
{
    throw Error(tr(message).arg(path, reason));
}

// Writes until everything is written or the device reports why not: a short write alone
// carries no reason, the next attempt does.
bool writeAll(QFileDevice& file, const QByteArray& data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        // Zero counts as failure too, otherwise a device that accepts nothing would keep the loop
        // running forever.
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// Appends a folder's files by name, then those of its subfolders. Links to folders are not
// followed, so a link to a parent cannot cause endless recursion; hidden entries are not listed.
void listFilesBelow(const QString& folder, QStringList& files)
{
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files.append(file.absoluteFilePath());
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        listFilesBelow(sub.absoluteFilePath(), files);
}

// The tails of paths that share a file name, each grown by one part per pass until all differ.
QStringList distinguishingTails(const QStringList& paths)
{
    // For "/a/x/f.txt" and "/b/x/f.txt" the passes give "f.txt" twice, "x/f.txt" twice, then
    // "a/x/f.txt" and "b/x/f.txt", which differ.
    QList<QStringList> remaining;
    for (const QString& path : paths)
        remaining.append(path.split(QLatin1Char('/')));
    QList<QStringList> tails(paths.size());
    for (;;) {
        bool moved = false;
        for (qsizetype i = 0; i < remaining.size(); ++i) {
            if (remaining[i].isEmpty())
                continue;
            tails[i].prepend(remaining[i].takeLast());
            moved = true;
        }
        // Identical paths never come to differ; the loop ends here once their parts are used up,
        // and each tail is then the whole path.
        if (!moved)
            break;
        const QSet<QStringList> distinct(tails.cbegin(), tails.cend());
        if (distinct.size() == tails.size())
            break;
    }
    QStringList result;
    for (const QStringList& tail : tails)
        result.append(tail.join(QLatin1Char('/')));
    return result;
}

} // namespace

namespace FileTools {

QByteArray readFile(const QString& path, bool textMode)
{
    QFile file(path);
    if (!file.open(textMode ? QIODevice::ReadOnly | QIODevice::Text : QIODevice::ReadOnly))
        throwFileError("Failed to load %1: %2", path, file.errorString());
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a partial
    // read from a complete one.
    if (file.error() != QFileDevice::NoError)
        throwFileError("Failed to read %1: %2", path, file.errorString());
    return data;
}

// Opening truncates the target, so a failure midway leaves a shortened file; writeFileAtomic is
// the one that keeps the old content.
void writeFile(const QString& path, const QByteArray& data, bool textMode)
{
    ensureParentDirectory(path);
    QFile file(path);
    if (!file.open(textMode ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly))
        throwFileError("Failed to write %1: %2", path, file.errorString());
    // QFile buffers: a full disk may show only in the flush.
    const bool written = writeAll(file, data) && file.flush();
    file.close();
    // Closing can fail as well, so the error state is checked again after it.
    if (!written || file.error() != QFileDevice::NoError)
        throwFileError("Failed to write %1: %2", path, file.errorString());
}

void writeFileAtomic(const QString& path, const QByteArray& data)
{
    ensureParentDirectory(path);
    QSaveFile file(path);
    // Unbuffered: commit() flushes a buffer without noticing that the flush failed, and would
    // put a truncated file in place as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwFileError("Failed to write %1: %2", path, file.errorString());
    // Leaving without commit discards the temporary file and keeps the target as it was.
    if (!writeAll(file, data) || !file.commit())
        throwFileError("Failed to write %1: %2", path, file.errorString());
}

// The whole file passes through memory, and only its bytes are carried over, not its permissions
// or times.
void copyFile(const QString& source, const QString& target)
{
    writeFile(target, readFile(source));
}

void copyDirectory(const QString& source, const QString& target)
{
    QStringList files;
    // The list is complete before the first copy, so files copied into a target below the source
    // are not picked up again. Folders arise only as parents of copied files, so empty ones are
    // not recreated.
    listFilesBelow(source, files);
    const QDir sourceDir(source);
    const QDir targetDir(target);
    for (const QString& file : files)
        copyFile(file, targetDir.absoluteFilePath(sourceDir.relativeFilePath(file)));
}

void deleteFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Paths before the empty one are already deleted when this throws. A file that does not
        // exist is passed over without an error.
        if (path.isEmpty())
            throw Error(QStringLiteral("Delete file: No name given"));
        if (QFile::exists(path) && !QFile::remove(path))
            throw Error(QStringLiteral("%1: Failed to delete file").arg(path));
    }
}

bool removeDirectoryRecursively(const QString& folder)
{
    const QFileInfo info(folder);
    // Tested before exists(), which follows links and is false for a dangling one. Only the link
    // goes; the folder it points to is kept.
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    QDir dir(folder);
    // Hidden and System bring in dot files and dangling links; any entry left behind would make
    // the final rmdir fail.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // The first failure ends the work, with whatever was removed before it already gone.
        if (entry.isDir() && !entry.isSymLink() && !removeDirectoryRecursively(entry.absoluteFilePath()))
            return false;
    }
    for (const QFileInfo& entry : entries) {
        if ((!entry.isDir() || entry.isSymLink()) && !QFile::remove(entry.absoluteFilePath()))
            return false;
    }
    return dir.rmdir(dir.absolutePath());
}

void ensureParentDirectory(const QString& filePath)
{
    const QDir parent = QFileInfo(filePath).absoluteDir();
    if (!parent.exists())
        parent.mkpath(QStringLiteral("."));
}

QString withHomeExpanded(const QString& path)
{
    // "~/docs" becomes the home folder plus "/docs", while "~name/docs" is returned unchanged.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QStringList expandFileList(const QStringList& paths, const QStringList& nameFilters)
{
    QStringList result;
    QStringList queue = paths;
    // Folders reached through a link are entered only once, so a link to a parent ends there.
    QSet<QString> expandedFolders;
    // The queue grows while it is walked, so folders are expanded level by level. Hence the index
    // and the copied path: an append may move the list's storage and would invalidate an iterator
    // or reference.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QString path = queue.at(i);
        const QFileInfo info(path);
        if (info.isDir()) {
            const QString canonical = info.canonicalFilePath();
            // Only links are skipped: a real folder is entered even if a link led to it earlier,
            // and its files are then listed under both paths.
            if (expandedFolders.contains(canonical) && info.isSymLink())
                continue;
            expandedFolders.insert(canonical);
            const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QString& name : names)
                queue.append(path + QLatin1Char('/') + name);
        } else if (QDir::match(nameFilters, info.fileName())) {
            // The filters apply to files named directly as well, and an empty filter list matches
            // nothing. A path that does not exist is treated as a file.
            result.append(QDir::cleanPath(path));
        }
    }
    return result;
}

QStringList uniqueFileNames(const QStringList& paths)
{
    QHash<QString, QStringList> pathsByName;
    for (const QString& path : paths)
        pathsByName[QFileInfo(path).fileName()].append(path);
    QHash<QString, QStringList> tailsByName;
    for (auto it = pathsByName.cbegin(); it != pathsByName.cend(); ++it) {
        if (it.value().size() >= 2)
            tailsByName.insert(it.key(), distinguishingTails(it.value()));
    }
    // Counts the tails given out per name, so the second path called "f.txt" gets the second tail.
    // "/a/f.txt", "/b/g.txt", "/c/f.txt" become "a/f.txt", "g.txt", "c/f.txt", in input order.
    QHash<QString, qsizetype> handedOut;
    QStringList result;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const auto tails = tailsByName.constFind(name);
        result.append(tails == tailsByName.cend() ? name : tails->at(handedOut[name]++));
    }
    return result;
}

QString commonFolderPrefix(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    const QString& first = paths.first();
    QString answer;
    // The answer advances only at a slash: "/a/bc/x" and "/a/bd/y" share "/a/b" but give "/a/",
    // with the slash kept.
    for (qsizetype length = 1; length <= first.size(); ++length) {
        const QStringView candidate = QStringView(first).left(length);
        for (const QString& path : paths) {
            if (!path.startsWith(candidate))
                return answer;
        }
        if (candidate.endsWith(QLatin1Char('/')))
            answer = candidate.toString();
    }
    return answer;
}

QRegularExpression wildcardToRegularExpression(const QString& wildcard, Qt::CaseSensitivity sensitivity)
{
    // Square brackets are not in this list, so a set such as [ab] keeps its meaning in the
    // expression. "*.t?t" becomes "^.*\.t.t$", anchored so that the whole name must match.
    static const QString special = QStringLiteral("$(){}\\+.^|");
    QString pattern = QStringLiteral("^");
    for (const QChar c : wildcard) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else if (special.contains(c))
            pattern += QLatin1Char('\\') + c;
        else
            pattern += c;
    }
    pattern += QLatin1Char('$');
    return QRegularExpression(pattern, sensitivity == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                                       : QRegularExpression::CaseInsensitiveOption);
}

// Renews the modification time by writing the first byte back over itself. ReadWrite creates a
// missing file; an empty one has no byte to rewrite and is left alone.
void touchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    char byte = 0;
    // Without the seek the byte would land at offset 1 and change the content.
    if (file.read(&byte, 1) == 1 && file.seek(0))
        file.write(&byte, 1);
}

void touchFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        touchFile(path);
}

} // namespace FileTools
