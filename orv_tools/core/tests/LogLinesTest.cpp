#include "GLogStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

const char* childSwitch = "ORV_LOG_LINES_CHILD";

// Destroyed after the log server: its statement must be dropped without touching the server.
struct LogsAfterTheServer
{
    ~LogsAfterTheServer()
    {
        if (!qEnvironmentVariableIsEmpty(childSwitch))
            gCriticalAs("AtExit") << "after the end";
    }
} logsAfterTheServer;

struct LogProbe
{
    void emitLines()
    {
        GLogServer* server = GLogServer::instance();
        server->addSuppressedMessage("libpng warning: iCCP: known incorrect sRGB profile");
        server->addSuppressedMessage("Failed to load libssl/libcrypto.");

        gInfo() << "from a method" << 42;
        gWarningAs("PolyMerger") << "first line\nsecond line";
        gDebugAs("ThirtyTwoCharactersFacility::abc") << "whole";
        gDebugAs("ThirtyFourCharactersFacility::abcd") << "cut";
        gCriticalAs("Tail").nospace() << "ends\n";
        GLogStream("Odd", 3) << "no tag";
        gInfoAs("Text") << "100%1 done" << QString::fromUtf8("Gr\xc3\xbc\xc3\x9f""e");
        gWarning() << "libpng warning: iCCP: known incorrect sRGB profile";
        gWarningAs("Quiet").nospace() << "Failed to load libssl/libcrypto.\n";

        qInstallMessageHandler(qtMessageHandler);
        QMessageLogger("lib/file.cpp", 12, "f").warning("from Qt");
        qInstallMessageHandler(nullptr);

        server->setFacilityMask("/", 0);
        server->setFacilityMask("Loud", GLogServer::Warning);
        gWarningAs("Muted") << "never";
        gDebugAs("Loud::method") << "never";
        gWarningAs("Loud::method") << "heard";
        GLogServer::setLevelMask(GLogServer::Debug);
        gWarningAs("Loud::method") << "never";
    }
};

const char* expectedLines =
    "INFO | ####### | LogProbe::emitLines              | from a method 42 \n"
    "WARN | ####### | PolyMerger                       | first line\n"
    "WARN | ####### | PolyMerger                       + second line \n"
    "DEBG | ####### | ThirtyTwoCharactersFacility::abc | whole \n"
    "DEBG | ####### | ...yFourCharactersFacility::abcd | cut \n"
    "CRIT | ####### | Tail                             | ends\n"
    "CRIT | ####### | Tail                             + \n"
    " | ####### | Odd                              | no tag \n"
    "INFO | ####### | Text                             | 100%1 done \"Gr\xc3\xbc\xc3\x9f""e\" \n"
    "WARN | ####### | lib/file.cpp                     | from Qt \n"
    "WARN | ####### | Loud::method                     | heard \n";

// The time column is the one part of a line that differs from run to run.
QString maskTimes(const QString& log)
{
    static const QRegularExpression time(QStringLiteral("^([A-Z]*) \\| ( *\\d+\\.\\d{3}) \\| "),
                                         QRegularExpression::MultilineOption);
    QString masked = log;
    QRegularExpressionMatchIterator it = time.globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(2) == 7)
            masked.replace(match.capturedStart(2), 7, QStringLiteral("#######"));
    }
    return masked;
}

TEST(LogLinesChild, emitLines)
{
    if (qEnvironmentVariableIsEmpty(childSwitch))
        GTEST_SKIP() << "runs only as the child of LogLines.areWrittenByteExact";
    LogProbe().emitLines();
}

TEST(LogLines, areWrittenByteExactToTheLogFileAndStandardError)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("log.txt");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childSwitch, "1");
    environment.insert("ORV_LOG_FILE", logPath);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogLinesChild.emitLines"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    EXPECT_EQ(maskTimes(QString::fromUtf8(logged)), QString::fromUtf8(expectedLines));
    EXPECT_EQ(child.readAllStandardError(), logged);
}

TEST(LogLines, fatalIsWrittenAndAbortsWhateverTheMasks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GLogServer::setLevelMask(0);
            GLogServer::instance()->setFacilityMask("/", 0);
            GLogStream("Doom", GLogServer::Fatal) << "end of the world";
        },
        testing::KilledBySignal(SIGABRT), "FATAL \\| +[0-9]+\\.[0-9]{3} \\| Doom +\\| end of the world \n");
}

} // namespace
