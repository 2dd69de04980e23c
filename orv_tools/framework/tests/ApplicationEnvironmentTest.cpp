/*
 * Checks the application's environment set-up in two ways. The unit-test check runs in this
 * process by changing the application name, while resource lookup and start-up settings run in a
 * separate probe program, so each run starts with fresh process state. The probe prints its
 * findings line by line, and the tests compare these lines, and in one case a log file, with the
 * expected values.
 */
#include "ApplicationEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Failures are recorded but do not stop the caller, so a caller must check the number of lines
// before indexing them. Empty lines are dropped, and the probe's error output is shown when it
// exits with a nonzero code.
QStringList runProbe(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(program, arguments);
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(ApplicationEnvironment, unitTestRunFollowsTheApplicationNameEnding)
{
    // The name is global to the process, so it is put back at the end. The loop uses EXPECT and
    // not ASSERT, because an early return would skip that.
    const QString saved = QCoreApplication::applicationName();
    const struct
    {
        const char* name;
        bool unitTests;
    } cases[] = {
        {"orvanta_unit_tests", true},
        {"unit_tests", true},
        {"orvanta_unit_tests2", false},
        {"orvanta_Unit_Tests", false},
        {"Orvanta", false},
    };
    for (const auto& c : cases) {
        QCoreApplication::setApplicationName(c.name);
        EXPECT_EQ(isUnitTestRun(), c.unitTests) << c.name;
    }
    QCoreApplication::setApplicationName(saved);
}

TEST(ApplicationEnvironment, resourcesLieBesideTheExecutablesFolderHoweverItWasStarted)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("started-here");
    ASSERT_TRUE(QFile::link(ORV_ENVIRONMENT_PROBE, link));
    // The path is compared as text, so the "/../" stays in it: a probe in "/b/bin" must report
    // "/b/bin/../resources". The link lies in another folder, so a lookup that used the link's own
    // folder would fail here.
    const QString expected = QFileInfo(ORV_ENVIRONMENT_PROBE).canonicalPath() + "/../resources";
    for (const QString& program : {QString(ORV_ENVIRONMENT_PROBE), link}) {
        const QStringList lines = runProbe(program, {"resources"}, QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(lines.size(), 2) << program.toStdString();
        EXPECT_EQ(lines[0], expected);
        // Kept once computed: only a replacement changes it.
        EXPECT_EQ(lines[1], "/replaced");
    }
}

TEST(ApplicationEnvironment, initEnvironmentPreparesQtAndTheLog)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath("log.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORV_LOG_FILE", logFile);
    // The offscreen platform lets the probe create its GUI application without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const QStringList lines = runProbe(ORV_ENVIRONMENT_PROBE, {"environment"}, environment);
    const QStringList expected = {
        "QT_BEARER_POLL_TIMEOUT=864000000",
        "QML_BAD_GUI_RENDER_LOOP=yes",
        "QT_QUICK_BACKEND=software",
        "levelMask=38",
        "allocationLimit=1024",
        "passThrough=1",
        "desktopOpenGL=0",
        "icon=1",
    };
    // Compares the whole list, so a missing, extra or reordered line fails as well.
    EXPECT_EQ(lines, expected);

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList logLines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Suppressed texts and debug lines are not written; the facility column is 32 wide.
    for (const char* hidden : {"iCCP", "libssl", "hidden debug line"})
        EXPECT_TRUE(logLines.filter(hidden).isEmpty()) << hidden;
    const QStringList visible = logLines.filter("visible info line");
    ASSERT_EQ(visible.size(), 1);
    EXPECT_TRUE(visible[0].startsWith("INFO | "));
    // The sample prefix stands for level and time and is 17 characters long; with the 32-wide
    // facility column the separator before the text must be at index 49.
    EXPECT_EQ(visible[0].indexOf(" | visible info line"), QString("INFO | 000.000 | ").size() + 32);
}

} // namespace
