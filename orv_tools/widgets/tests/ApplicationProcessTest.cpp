/*
 * Starts the probe as a child process for each case and compares its exit code and printed lines
 * with exact expectations. A separate process lets a case end the program or go through a whole
 * launch without touching the test runner. runProbe starts it, waits and splits the output, while
 * the tests choose arguments, working directory and program name.
 */
#include "AppTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using ApplicationProcess = AppTest;

struct ProbeRun
{
    // Stays -1 for a run that crashed, which matches none of the expected codes.
    int exitCode = -1;
    QStringList lines;
};

// argv0: what the probe sees as its program name; empty for its own path.
ProbeRun runProbe(const QStringList& arguments, const QString& workingDirectory = QString(), const QString& argv0 = QString())
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (argv0.isEmpty()) {
        process.start(ORV_APPLICATION_PROBE, arguments);
    } else {
        // After -c, bash takes the first word as $0 and the rest as "$@", so exec -a replaces the
        // shell with the probe under the name argv0. The quotes keep arguments with spaces whole.
        process.start("bash", QStringList{"-c", "exec -a \"$0\" \"$@\"", argv0, ORV_APPLICATION_PROBE} + arguments);
    }
    EXPECT_TRUE(process.waitForFinished(30000));
    ProbeRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

TEST_F(ApplicationProcess, reportCrashAfterTheProgramNameRunsOnlyTheReportAndExitsWithOne)
{
    const QStringList cases[] = {
        {"--report-crash"},
        {"a.tdoc", "--report-crash"},
        {"--early=x.tdoc", "b.tdoc", "--report-crash", "c.tdoc"},
    };
    for (const QStringList& arguments : cases) {
        const ProbeRun run = runProbe(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        // No "constructed" line may appear: the report runs and the process ends before the
        // constructor returns.
        EXPECT_EQ(run.lines, QStringList({"crash reporter"})) << arguments.join(' ').toStdString();
    }
    // Close to the switch is not the switch, and neither is a program name that reads like it.
    const struct
    {
        QStringList arguments;
        QString argv0;
    } others[] = {
        {{"--report-crash=no", "-report-crash"}, {}},
        {{}, "--report-crash"},
    };
    for (const auto& c : others) {
        const ProbeRun run = runProbe(c.arguments, QString(), c.argv0);
        EXPECT_EQ(run.exitCode, 0) << c.argv0.toStdString();
        EXPECT_EQ(run.lines.value(0).toStdString(), "constructed") << c.argv0.toStdString();
    }
}

TEST_F(ApplicationProcess, earlyRequestsOpenFirstThenTheCommandLineInOrder)
{
    QTemporaryDir start;
    const ProbeRun run = runProbe({"--early=/data/early.tdoc", "--file-open-event=/data/event.tdoc", "rel.tdoc", "--gui",
                              "sub/../second.tdoc", "/data/absolute.tdoc"},
                             start.path());
    EXPECT_EQ(run.exitCode, 0);
    // The temporary folder may lie behind a symbolic link, while a process sees its working
    // directory resolved. The expected paths also show that --gui is no document and that sub/..
    // is folded away, although sub does not exist.
    const QString folder = QDir(start.path()).canonicalPath();
    EXPECT_EQ(run.lines, QStringList({"constructed", "track start", "crash reporter", "opened /data/early.tdoc",
                                      "opened /data/event.tdoc", "opened " + folder + "/rel.tdoc",
                                      "opened " + folder + "/second.tdoc", "opened /data/absolute.tdoc", "update check",
                                      "network"}));
}

TEST_F(ApplicationProcess, withoutDocumentUiThereAreNoDocumentActionsAndNoWindowMenu)
{
    EXPECT_EQ(runProbe({"--no-document-ui", "--actions"}).lines,
              QStringList({"constructed", "file 0 document 0 application 3 help 6 window menu no"}));
    EXPECT_EQ(runProbe({"--actions"}).lines,
              QStringList({"constructed", "file 2 document 2 application 3 help 6 window menu yes"}));
}

} // namespace
