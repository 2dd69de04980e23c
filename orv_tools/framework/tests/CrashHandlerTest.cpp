/*
 * Crashes a separate probe program in several ways and examines what it leaves behind: a dump in a
 * private folder and a relaunched process that writes its arguments to a report. Each run gets its
 * own temporary folder through TMPDIR, which keeps dumps and reports of different runs apart.
 * runProbe drives the process and waits for both ends; the tests then check file modes, header
 * fields and the text after the header. Folders that are links or belong to another user must stay
 * without dumps.
 */
#include "CrashHandler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The crash probe's own folder under the given temporary folder.
QString probeCrashFolder(const QString& temp)
{
    return QStringLiteral("%1/crashprobe-crashlogs-%2").arg(temp).arg(uint(getuid()));
}

// The defaults describe a probe that never started: a normal exit, no process id and no arguments.
// The tests expect a crash exit, so such a run fails them.
struct ProbeRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    qint64 pid = 0;
    QByteArray relaunchArguments;
};

// Waits for the relaunched process up to the given time.
ProbeRun runProbe(const QString& temp, const char* how, int relaunchWaitMs = 10000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp);
    // The sanitizers' runtime is linked in; it must leave the crash signals to our handler.
    environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
                                       "use_sigaltstack=0:detect_leaks=0");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(ORV_CRASH_PROBE, {how});
    ProbeRun run;
    if (!probe.waitForStarted(30000))
        return run;
    // Read while the probe runs, because QProcess reports 0 once the process has ended.
    run.pid = probe.processId();
    // Writing the dump under the sanitizers takes seconds of CPU; a loaded machine stretches that.
    probe.waitForFinished(120000);
    run.status = probe.exitStatus();

    // The relaunched process is started before the crashed one ends; give it time to report.
    const QString report = QDir(temp).filePath("relaunch.txt");
    // Reads the report again until it ends with a newline, since a file caught half written lacks
    // it. When time runs out, the last content read is returned, which is empty if no report
    // appeared.
    QDeadlineTimer deadline(relaunchWaitMs);
    while (!deadline.hasExpired()) {
        QFile file(report);
        if (file.open(QIODevice::ReadOnly) && (run.relaunchArguments = file.readAll()).endsWith('\n'))
            break;
        QThread::msleep(20);
    }
    return run;
}

QStringList dumpsIn(const QString& folder)
{
    return QDir(folder).entryList({"*.dmp"}, QDir::Files);
}

// The application name is put in lower case and a space in it stays. The user id at the end keeps
// users who share a temporary folder apart.
TEST(CrashHandler, crashFolderIsPerUserUnderTheTemporaryFolder)
{
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Orvanta Test");
    EXPECT_EQ(crashLogDirectory(), QStringLiteral("%1/orvanta test-crashlogs-%2").arg(QDir::tempPath()).arg(getuid()));
    QCoreApplication::setApplicationName(saved);
}

TEST(CrashHandler, everyCrashLeavesOneDumpAndRelaunchesForTheReport)
{
    const struct
    {
        const char* how;
        int signal;
    } cases[] = {
        {"segfault", SIGSEGV},
        {"abort", SIGABRT},
        {"exception", SIGABRT},
        {"purevirtual", SIGABRT},
    };
    for (const auto& c : cases) {
        // A new folder for each case is what makes the count of exactly one dump meaningful.
        QTemporaryDir temp;
        const ProbeRun run = runProbe(temp.path(), c.how);
        EXPECT_EQ(run.status, QProcess::CrashExit) << c.how;
        // The program's own path as its name, then the switch.
        EXPECT_EQ(run.relaunchArguments.toStdString(),
                  QFileInfo(ORV_CRASH_PROBE).canonicalFilePath().toStdString() + "\n--report-crash\n")
            << c.how;

        const QString folder = probeCrashFolder(temp.path());
        struct stat folderStatus{};
        ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &folderStatus), 0) << c.how;
        // Only the owner may enter the folder, and below only the owner may read or write the
        // dump, which holds details of the process's memory.
        EXPECT_EQ(folderStatus.st_mode & 0777, 0700u) << c.how;
        const QStringList dumps = dumpsIn(folder);
        ASSERT_EQ(dumps.size(), 1) << c.how;
        const QString dumpPath = folder + "/" + dumps[0];
        struct stat dumpStatus{};
        ASSERT_EQ(lstat(QFile::encodeName(dumpPath).constData(), &dumpStatus), 0);
        EXPECT_EQ(dumpStatus.st_mode & 0777, 0600u) << c.how;

        QFile dump(dumpPath);
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QByteArray bytes = dump.readAll();
        ASSERT_GE(bytes.size(), qsizetype(sizeof(CrashDumpHeader)));
        CrashDumpHeader header;
        // Copied out, not cast, because the byte array gives no promise of the header's alignment.
        // The size check above keeps the copy inside the data.
        std::memcpy(&header, bytes.constData(), sizeof header);
        // Exactly eight bytes are compared, so the field needs no terminating zero.
        EXPECT_EQ(QByteArray(header.magic, 8), "ORVCRASH") << c.how;
        EXPECT_EQ(header.version, 1u);
        EXPECT_EQ(header.signal, c.signal) << c.how;
        // Must be the crashed process, not the relaunched one.
        EXPECT_EQ(header.pid, run.pid) << c.how;
        EXPECT_LE(std::abs(header.time - QDateTime::currentSecsSinceEpoch()), 60) << c.how;
        EXPECT_NE(header.instructionPointer, 0u) << c.how;
        EXPECT_NE(header.stackPointer, 0u) << c.how;
        if (c.signal == SIGSEGV) {
            EXPECT_EQ(header.address, 16u);
        }

        const QByteArray text = bytes.mid(sizeof header);
        EXPECT_TRUE(text.startsWith("backtrace\n")) << c.how;
        // The index is checked before use because indexOf gives -1 when the section is missing.
        // The probe's path is searched only from here on, since the backtrace before it may name
        // the program too.
        const qsizetype maps = text.indexOf("\nmaps\n");
        ASSERT_GT(maps, 0) << c.how;
        EXPECT_TRUE(text.mid(maps).contains(QFileInfo(ORV_CRASH_PROBE).canonicalFilePath().toUtf8())) << c.how;
    }
}

// A refused folder means no dump and no relaunch, yet the process must still end by its crash. No
// report is expected, so the wait for one is cut to 500 ms and is spent in full when the handler
// behaves.
TEST(CrashHandler, unsafeCrashFolderIsRefused)
{
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), probeCrashFolder(temp.path())));
    const ProbeRun linked = runProbe(temp.path(), "segfault", 500);
    EXPECT_EQ(linked.status, QProcess::CrashExit);
    EXPECT_TRUE(linked.relaunchArguments.isEmpty());
    EXPECT_TRUE(dumpsIn(elsewhere.path()).isEmpty());

    // Giving a folder to another user takes root. The check stands after the link part, so that
    // part runs for every user.
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root to create";
    // A second temporary folder is needed because the link already occupies the crash folder's
    // name in the first.
    QTemporaryDir temp2;
    const QString foreign = probeCrashFolder(temp2.path());
    ASSERT_TRUE(QDir().mkdir(foreign));
    ASSERT_EQ(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    const ProbeRun owned = runProbe(temp2.path(), "abort", 500);
    EXPECT_EQ(owned.status, QProcess::CrashExit);
    EXPECT_TRUE(owned.relaunchArguments.isEmpty());
    EXPECT_TRUE(dumpsIn(foreign).isEmpty());
}

} // namespace
