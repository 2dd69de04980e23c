/*
 * Checks the text that the undo stack and the ChangeManager write to the log when asked to dump
 * their state. A capture object points the log server at a temporary file for as long as it lives,
 * and the tests then read back the messages of one facility. Each test sets up its state first and
 * starts the capture just before the dump, so that earlier messages stay out.
 */
#include "ChangeManager.h"
#include "GProject.h"
#include "GUndoStack.h"
#include "PropertyInt.h"
#include "RecordingObserver.h"

#include <GLogServer.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Collects the messages that the log writes while it lives.
class LogCapture
{
public:
    LogCapture() { GLogServer::instance()->setLogFile(m_directory.filePath("log.txt")); }
    // Runs before the directory member is destroyed, so the log server has let go of the file by
    // the time it is deleted.
    ~LogCapture() { GLogServer::instance()->setLogFile(QString()); }

    // The message part of every line, after level, time and facility.
    QStringList messages(const QString& facility)
    {
        QFile file(m_directory.filePath("log.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList result;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            // A line has the form "level | time | facility | message". Joining everything from the
            // fourth part on keeps a message whole that itself contains the separator.
            const QStringList parts = line.split(" | ");
            if (parts.size() >= 4 && parts.at(2).trimmed() == facility)
                result << parts.mid(3).join(" | ").trimmed();
        }
        return result;
    }

private:
    QTemporaryDir m_directory;
};

TEST(Dump, undoStackListsCommandsUpToTheIndex)
{
    ChangeManager::reset();
    GProject project({});
    PropertyInt a(&project, 0), b(&project, 0);
    a.setValue(1, "first");
    b.setValue(1, "second");
    // Moves the index back to 1, so the dump lists command 0 and leaves out the undone "second".
    project.undoStack()->undo();
    LogCapture log;
    static_cast<GUndoStack*>(project.undoStack())->dump();
    EXPECT_EQ(log.messages("GUndoStack"), QStringList({"-----", "0 \"first\"", "clean index: 0"}));
}

TEST(Dump, statisticsOfAnEmptyManager)
{
    ChangeManager::reset();
    LogCapture log;
    ChangeManager::instance()->dumpStatistics();
    const QStringList expected = {
        "0 observables",
        "0 observables with at least 2 observers",
        "0 observables with at least 10 observers",
        "0 observables with at least 1000 observers",
        "0 observables with at least 10000 observers",
        "0 observables with at least 50000 observers",
        "0 observables with at least 100000 observers",
        "large observables: \"\"",
        "deleted entries: 0",
        "0 observers",
        "0 observers with at least 2 observables",
        "0 observers with at least 10 observables",
        "0 observers with at least 1000 observables",
        "0 observers with at least 10000 observables",
        "0 observers with at least 50000 observables",
        "0 observers with at least 100000 observables",
        "large observers: \"\"",
        "deleted entries: 0",
    };
    const QStringList messages = log.messages("ChangeManager");
    // Only the first 18 messages are compared, so the dump may write more after them.
    EXPECT_EQ(messages.mid(0, expected.size()).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(Dump, statisticsCountLiveAndStaleEntries)
{
    ChangeManager::reset();
    QStringList ignored;
    Observable x, y;
    RecordingObserver a(&ignored, "a"), b(&ignored, "b");
    // Leaves x with a and b, and y with b plus one stale entry for a. So only x has two observers,
    // and only b has two observables.
    x.addObserver(&a);
    x.addObserver(&b);
    y.addObserver(&a);
    y.removeObserver(&a);
    y.addObserver(&b);
    LogCapture log;
    ChangeManager::instance()->dumpStatistics();
    const QStringList messages = log.messages("ChangeManager");
    // The indexes below would run past the end of a shorter list, so the test stops here in that
    // case.
    ASSERT_GE(messages.size(), 18);
    EXPECT_EQ(messages.at(0), "2 observables");
    EXPECT_EQ(messages.at(1), "1 observables with at least 2 observers");
    // Messages 0 to 8 describe the observables and 9 to 17 repeat the same nine for the observers.
    // The one removal counts as a deleted entry on both sides.
    EXPECT_EQ(messages.at(8), "deleted entries: 1");
    EXPECT_EQ(messages.at(9), "2 observers");
    EXPECT_EQ(messages.at(10), "1 observers with at least 2 observables");
    EXPECT_EQ(messages.at(17), "deleted entries: 1");
}

} // namespace
