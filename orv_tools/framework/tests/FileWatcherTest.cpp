/*
 * Checks that a watcher compares each scan of its roots with the snapshot of the last completed
 * one and reports the difference in a single signal. Most tests write files, call the synchronous
 * refresh through a fixture helper that catches the signal, alter files or settings, and refresh
 * again. The first refresh therefore sets the baseline for the second. One test uses the
 * asynchronous refresh and needs a running event loop to receive its results.
 */
#include "FileWatcher.h"

#include "IAbortCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Reports an abort from the given call on; counts every question.
class AbortAfter : public IAbortCheck
{
public:
    explicit AbortAfter(int calls) : m_calls(calls) {}
    // With 3 the first three questions are answered with 0 and the fourth with 1. The counter is
    // mutable because the interface method is const, and atomic so that questions from another
    // thread are counted correctly.
    int isAborted() const override { return ++m_asked > m_calls ? 1 : 0; }

private:
    int m_calls;
    mutable std::atomic<int> m_asked{0};
};

class FileWatcherTest : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void write(const QString& relative, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void setTime(const QString& relative, const QDateTime& time)
    {
        // ReadWrite keeps the content, whereas WriteOnly would truncate the file and change its
        // size along with its time.
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    // The spy is connected before the call, as the signal is sent while refresh runs. Exactly one
    // signal is expected even when nothing changed; without one, the helper returns an empty
    // result.
    FileWatcher::FileChanges refresh()
    {
        QSignalSpy spy(&m_watcher, &FileWatcher::filesChanged);
        m_watcher.refresh();
        EXPECT_EQ(spy.count(), 1);
        return spy.isEmpty() ? FileWatcher::FileChanges() : spy[0][0].value<FileWatcher::FileChanges>();
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // Declared before the watcher, so the watcher is destroyed first and the folder is deleted
    // only afterwards.
    QTemporaryDir m_dir;
    FileWatcher m_watcher;
};

TEST_F(FileWatcherTest, reportsAddedChangedRemoved)
{
    write("a.txt", "1");
    write("sub/b.txt", "1");
    write("sub/c.txt", "1");
    // A new watcher has no snapshot, so the first refresh reports all three files as added.
    m_watcher.setRoots({m_dir.path()});
    FileWatcher::FileChanges first = refresh();
    EXPECT_EQ(first.added, (QStringList{path("a.txt"), path("sub/b.txt"), path("sub/c.txt")}));
    EXPECT_EQ(first.all, first.added);
    EXPECT_TRUE(first.changed.isEmpty() && first.removed.isEmpty() && !first.aborted);

    FileWatcher::FileChanges same = refresh();
    EXPECT_TRUE(same.added.isEmpty() && same.changed.isEmpty() && same.removed.isEmpty());
    EXPECT_EQ(same.all, first.all);

    // The time moves an hour back while the size stays the same, so an older time must count as a
    // change too. "sub/b.txt" grows from one byte to two, which shows even if both writes fall
    // within the same clock tick.
    setTime("a.txt", QDateTime::currentDateTimeUtc().addSecs(-3600));
    write("sub/b.txt", "22");
    QFile::remove(path("sub/c.txt"));
    write("d.txt", "");
    FileWatcher::FileChanges next = refresh();
    EXPECT_EQ(next.added, QStringList{path("d.txt")});
    EXPECT_EQ(next.changed, (QStringList{path("a.txt"), path("sub/b.txt")}));
    EXPECT_EQ(next.removed, QStringList{path("sub/c.txt")});
}

TEST_F(FileWatcherTest, abortKeepsSnapshotSoNextRefreshReportsTheSame)
{
    write("a.txt", "1");
    write("b.txt", "1");
    m_watcher.setRoots({m_dir.path()});
    refresh();
    write("a.txt", "22");
    QFile::remove(path("b.txt"));
    write("c.txt", "");

    // Past the scan (one question per folder and the one after it), stopped in the comparison.
    AbortAfter abort(3);
    // There is only the root folder, so the scan asks twice. The third question, in the
    // comparison, still passes and the fourth stops it.
    m_watcher.setAbortCheck(&abort);
    FileWatcher::FileChanges aborted = refresh();
    EXPECT_TRUE(aborted.aborted);
    EXPECT_TRUE(aborted.added.isEmpty() && aborted.changed.isEmpty() && aborted.removed.isEmpty()
                && aborted.all.isEmpty());

    // The watcher outlives the local abort object, so the pointer has to be cleared before the
    // test ends. The full difference must now appear, which shows that the aborted run did not
    // replace the snapshot.
    m_watcher.setAbortCheck(nullptr);
    FileWatcher::FileChanges complete = refresh();
    EXPECT_EQ(complete.added, QStringList{path("c.txt")});
    EXPECT_EQ(complete.changed, QStringList{path("a.txt")});
    EXPECT_EQ(complete.removed, QStringList{path("b.txt")});
}

TEST_F(FileWatcherTest, fileReachableFromTwoRootsIsListedTwiceHeldOnce)
{
    write("sub/a.txt", "1");
    // The second root lies inside the first, so the file is found once through each of them.
    m_watcher.setRoots({m_dir.path(), path("sub")});
    FileWatcher::FileChanges first = refresh();
    EXPECT_EQ(first.all, (QStringList{path("sub/a.txt"), path("sub/a.txt")}));
    EXPECT_EQ(first.added, first.all);
    // Dropping one of the two roots leaves the file reachable through the other, so it counts
    // neither as removed nor as added.
    m_watcher.setRoots({m_dir.path()});
    FileWatcher::FileChanges second = refresh();
    EXPECT_TRUE(second.removed.isEmpty());
    EXPECT_TRUE(second.added.isEmpty());
}

TEST_F(FileWatcherTest, changedWildcardsMoveFilesBetweenRemovedAndAdded)
{
    write("a.png", "");
    write("b.jpg", "");
    write("build/c.png", "");
    m_watcher.setRoots({m_dir.path()});
    m_watcher.setIncludeWildcards({"*.png"});
    m_watcher.setExcludedFolderNames({"build"});
    refresh();
    // No file on disk changes from here on, only the settings. "b.jpg" comes in through the new
    // pattern, "build/c.png" through the lifted folder exclusion, and "a.png" drops out through
    // the exclude wildcard and is reported as removed.
    m_watcher.setIncludeWildcards({"*.jpg", "*.png"});
    m_watcher.setExcludeWildcards({"*/a.png"});
    m_watcher.setExcludedFolderNames({});
    FileWatcher::FileChanges changes = refresh();
    EXPECT_EQ(changes.added, (QStringList{path("b.jpg"), path("build/c.png")}));
    EXPECT_EQ(changes.removed, QStringList{path("a.png")});
}

TEST_F(FileWatcherTest, emptyDescriptionAndMissingRootReportNothing)
{
    // Without roots there is nothing to scan, yet the helper still expects its one signal.
    EXPECT_TRUE(refresh().all.isEmpty());
    m_watcher.setRoots({path("missing")});
    EXPECT_TRUE(refresh().all.isEmpty());
}

TEST_F(FileWatcherTest, requestsDuringAScanFoldIntoOneMore)
{
    // 200 files give the first scan some work while the other requests come in. Four requests must
    // lead to two results: the scan already started and one more for all the rest.
    for (int i = 0; i < 200; ++i)
        write(QStringLiteral("f%1.txt").arg(i), "");
    m_watcher.setRoots({m_dir.path()});
    QSignalSpy spy(&m_watcher, &FileWatcher::filesChanged);
    m_watcher.refreshAsync();
    m_watcher.refreshAsync();
    m_watcher.refreshAsync();
    m_watcher.refreshAsync();
    ASSERT_TRUE(spy.wait(5000));
    // Both signals may have arrived during the first wait. Waiting again in that case would run
    // into the timeout and fail.
    if (spy.count() < 2) {
        ASSERT_TRUE(spy.wait(5000));
    }
    // Nothing else may arrive.
    QCoreApplication::processEvents();
    // Here the wait has to time out: a third signal within 200 ms would mean that requests were
    // queued one by one.
    EXPECT_FALSE(spy.wait(200));
    ASSERT_EQ(spy.count(), 2);
    const auto first = spy[0][0].value<FileWatcher::FileChanges>();
    const auto second = spy[1][0].value<FileWatcher::FileChanges>();
    EXPECT_EQ(first.added.size(), 200);
    // The second scan compares against the first result.
    EXPECT_TRUE(second.added.isEmpty());
    EXPECT_EQ(second.all.size(), 200);
}

TEST(FileWatcherType, travelsThroughQueuedConnections)
{
    // fromName finds only registered types, so this fails if the registration is missing or uses a
    // name without the class prefix. Queued connections need the type to copy the argument.
    EXPECT_EQ(QMetaType::fromName("FileWatcher::FileChanges"), QMetaType::fromType<FileWatcher::FileChanges>());
}

} // namespace
