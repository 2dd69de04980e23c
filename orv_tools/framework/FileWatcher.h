#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

class IAbortCheck;

// Notices added, changed and removed files below a set of folders by polling: every refresh scans
// (DirectoryScanner rules, hidden entries off) and compares modification time and size with the
// last applied snapshot. A rewrite keeping both is not seen. refreshAsync scans on the global
// pool; requests during a running scan fold into exactly one further scan. An aborted scan keeps
// the snapshot, so the next complete refresh reports everything since the last complete one.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    struct FileState
    {
        QDateTime lastModified;
        qint64 size = -1;
        QString path;
    };

    struct ScannerData
    {
        QStringList roots;
        QStringList includeWildcards;
        QStringList excludeWildcards;
        QStringList excludedFolderNames;
        // Must outlive every scan started with it; asked from the pool thread.
        const IAbortCheck* abortCheck = nullptr;
        QHash<QString, FileState> snapshot;
    };

    struct FileChanges
    {
        QStringList added;
        QStringList changed;
        QStringList removed;
        QStringList all;
        bool aborted = false;
    };

    struct RefreshResult
    {
        FileChanges changes;
        QHash<QString, FileState> snapshot;
    };

    FileWatcher();
    // Waits for a running scan; its result is not applied.
    ~FileWatcher() override;

    void setRoots(const QStringList& roots);
    void setIncludeWildcards(const QStringList& wildcards);
    void setExcludeWildcards(const QStringList& wildcards);
    void setExcludedFolderNames(const QStringList& names);
    void setAbortCheck(const IAbortCheck* abortCheck);

    // Reads only its argument and the file system: the task that runs on the pool.
    static RefreshResult scan(const ScannerData& data);
    void applyResult(const RefreshResult& result);

signals:
    // Once per applied result, also when nothing changed or the scan was aborted.
    void filesChanged(FileWatcher::FileChanges changes);

public slots:
    void refresh();
    void refreshAsync();
    void asyncRefreshFinished();

private:
    bool m_refreshPending = false;
    QFutureWatcher<RefreshResult> m_futureWatcher;
    ScannerData m_data;
};

Q_DECLARE_METATYPE(FileWatcher::FileChanges)
