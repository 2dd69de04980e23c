/*
 * Polls folder trees and reports how they differ from the previous snapshot. A background scan
 * works on its own copy of the settings and snapshot, so the pool thread does not touch the
 * object's members. Its result comes back through the future watcher, then replaces the snapshot
 * and is emitted. The synchronous refresh uses the same scan and apply steps directly.
 */
#include "FileWatcher.h"

#include "DirectoryScanner.h"
#include "IAbortCheck.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QThreadPool>

namespace {

// Registered by name during static initialisation, so that queued connections can carry the
// signal's argument.
const int fileChangesTypeId = qRegisterMetaType<FileWatcher::FileChanges>("FileWatcher::FileChanges");

FileWatcher::RefreshResult abortedResult(const FileWatcher::ScannerData& data)
{
    // The change lists stay empty, and handing back the old snapshot lets applyResult treat this
    // like a complete result.
    FileWatcher::RefreshResult result;
    result.changes.aborted = true;
    result.snapshot = data.snapshot;
    return result;
}

} // namespace

FileWatcher::FileWatcher()
{
    Q_UNUSED(fileChangesTypeId);
    connect(&m_futureWatcher, &QFutureWatcherBase::finished, this, &FileWatcher::asyncRefreshFinished);
}

FileWatcher::~FileWatcher()
{
    // The connection is cut before the wait, so the end of the scan can no longer reach
    // asyncRefreshFinished.
    m_futureWatcher.disconnect(this);
    m_futureWatcher.waitForFinished();
}

void FileWatcher::setRoots(const QStringList& roots)
{
    m_data.roots = roots;
}

void FileWatcher::setIncludeWildcards(const QStringList& wildcards)
{
    m_data.includeWildcards = wildcards;
}

void FileWatcher::setExcludeWildcards(const QStringList& wildcards)
{
    m_data.excludeWildcards = wildcards;
}

void FileWatcher::setExcludedFolderNames(const QStringList& names)
{
    m_data.excludedFolderNames = names;
}

void FileWatcher::setAbortCheck(const IAbortCheck* abortCheck)
{
    m_data.abortCheck = abortCheck;
}

FileWatcher::RefreshResult FileWatcher::scan(const ScannerData& data)
{
    DirectoryScanner scanner(data.includeWildcards, QStringList());
    scanner.setExcludeWildcards(data.excludeWildcards);
    scanner.setExcludedFolderNames(data.excludedFolderNames);
    scanner.setAbortCheck(data.abortCheck);

    QList<QFileInfo> found;
    for (const QString& root : data.roots)
        found.append(scanner.scan(root));
    // An aborted scan returns a partial list; comparing it would report the files not reached as
    // removed.
    const auto aborted = [&data] { return data.abortCheck && data.abortCheck->isAborted(); };
    if (aborted())
        return abortedResult(data);

    RefreshResult result;
    FileChanges& changes = result.changes;
    result.snapshot.reserve(found.size());
    changes.all.reserve(found.size());
    if (found.size() > data.snapshot.size())
        changes.added.reserve(found.size() - data.snapshot.size());
    // Shares the previous snapshot until the first removal; the watcher's own copy is never written.
    QHash<QString, FileState> remaining = data.snapshot;
    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        const QDateTime modified = info.lastModified();
        const qint64 size = info.size();
        result.snapshot.insert(path, FileState{modified, size, path});
        changes.all.append(path);
        // Whatever is still in remaining after the loop has disappeared. With a and b in the old
        // snapshot and b and c found, c is added, b leaves remaining, and a is reported as
        // removed.
        const auto previous = data.snapshot.constFind(path);
        if (previous != data.snapshot.cend()) {
            // An older time counts as a change too, for example after a file is restored from a
            // backup.
            if (previous->lastModified != modified || previous->size != size)
                changes.changed.append(path);
            remaining.remove(path);
        } else {
            changes.added.append(path);
        }
        if (aborted())
            return abortedResult(data);
    }
    for (const FileState& state : std::as_const(remaining))
        changes.removed.append(state.path);
    return result;
}

void FileWatcher::applyResult(const RefreshResult& result)
{
    // Stored before the signal, so a slot that calls refresh compares with the new state.
    m_data.snapshot = result.snapshot;
    emit filesChanged(result.changes);
}

void FileWatcher::refresh()
{
    applyResult(scan(m_data));
}

void FileWatcher::refreshAsync()
{
    if (m_futureWatcher.isRunning()) {
        m_refreshPending = true;
        return;
    }
    // The task gets a copy of m_data, so setters called during a scan take effect with the next
    // one.
    m_futureWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &FileWatcher::scan, m_data));
}

void FileWatcher::asyncRefreshFinished()
{
    // Applied before the pending scan starts, because that scan copies the snapshot; the other
    // order would report the same changes twice.
    applyResult(m_futureWatcher.result());
    if (m_refreshPending) {
        m_refreshPending = false;
        refreshAsync();
    }
}
