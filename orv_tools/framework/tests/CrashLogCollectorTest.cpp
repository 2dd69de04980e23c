/*
 * Fills a crash folder with files of chosen times and checks which dumps are collected, in what
 * order and in what encoding. The fixture points TMPDIR and the application name at a temporary
 * place and keeps settings in memory, so neither real dumps nor stored settings are touched. Tests
 * through GCrashLogCollector include the stored time of the last check; those through
 * GCrashLogCollectorImplLinux pass the time themselves. Contents are compared after decoding by an
 * independent Python program.
 */
#include "CrashHandler.h"
#include "GCrashLogCollector.h"
#include "GCrashLogCollectorImplLinux.h"

#include <GSettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decodes one encoded dump the way the receiving side does: Base64, then the big-endian
// length prefix and the zlib stream.
QByteArray decodedByPython(const QString& encoded)
{
    QProcess python;
    // Strict Base64 decoding rejects stray characters such as line breaks. The prefix must equal
    // the unpacked length: 70000 bytes need 00 01 11 70 in hexadecimal.
    python.start("python3", {"-c", "import base64, struct, sys, zlib\n"
                                   "data = base64.b64decode(sys.stdin.read(), validate=True)\n"
                                   "plain = zlib.decompress(data[4:])\n"
                                   "assert struct.unpack('>I', data[:4])[0] == len(plain)\n"
                                   "sys.stdout.buffer.write(plain)\n"});
    python.write(encoded.toLatin1());
    // The script reads to the end of its input, so it would wait until the timeout if the channel
    // stayed open.
    python.closeWriteChannel();
    // A failure comes back as text, so the caller's comparison fails and shows Python's error
    // output.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return "<python failed: " + python.readAllStandardError() + ">";
    return python.readAllStandardOutput();
}

class CrashLogCollector : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTemp = qgetenv("TMPDIR");
        m_savedName = QCoreApplication::applicationName();
        // The temporary folder and the application name must be set before crashLogDirectory is
        // called below, since its path is made from both.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCoreApplication::setApplicationName("Collector");
        GSettingsBase::setMemoryOnly(true);
        // Removed so that each test starts without a stored time; memory-only mode is already on
        // at this point.
        GSettings().remove("crashlogger-last-check");
        m_folder = crashLogDirectory();
        // mkdir also fails if the folder exists, which proves the test starts with an empty one.
        ASSERT_EQ(mkdir(QFile::encodeName(m_folder).constData(), 0700), 0);
    }
    void TearDown() override
    {
        GSettingsBase::setMemoryOnly(false);
        QCoreApplication::setApplicationName(m_savedName);
        qputenv("TMPDIR", m_savedTemp);
    }

    QString dumpPath(const QString& name) const { return m_folder + "/" + name; }

    void writeDump(const QString& name, const QByteArray& bytes, const QDateTime& modified)
    {
        QFile file(dumpPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Unwritten buffered bytes would move the time again when the file is closed.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_temp;
    QString m_folder;

private:
    QByteArray m_savedTemp;
    QString m_savedName;
};

// The dump is an hour old and would be offered if a missing time meant no limit. The stored time
// must lie between the moments just before and just after the call.
TEST_F(CrashLogCollector, withoutAStoredTimeOlderDumpsAreNotOfferedAndTheTimeIsStored)
{
    writeDump("old.dmp", "old", QDateTime::currentDateTime().addSecs(-3600));
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(GCrashLogCollector().collect().isEmpty());
    const QDateTime stored = GSettings().value("crashlogger-last-check").toDateTime();
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentDateTime());
}

TEST_F(CrashLogCollector, dumpsAtOrAfterTheLastCheckAreOfferedNewestFirst)
{
    // The limit itself is included: the dump at exactly this time is offered, the one a
    // millisecond earlier is not. The text file is new enough and is left out for its ending
    // alone.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-600);
    GSettings().setCrashLoggerLastCheck(since);
    writeDump("b.dmp", "second", since.addSecs(1));
    writeDump("A.dmp", "oldest", since);
    writeDump("c.dmp", "newest", since.addSecs(5));
    writeDump("B2.dmp", "third", since.addSecs(1));
    writeDump("before.dmp", "too old", since.addMSecs(-1));
    writeDump("notes.txt", "not a dump", since.addSecs(1));

    const QStringList dumps = GCrashLogCollector().collect();
    ASSERT_EQ(dumps.size(), 4);
    EXPECT_EQ(decodedByPython(dumps[0]), "newest");
    // Equal times keep the name order, ignoring case.
    EXPECT_EQ(decodedByPython(dumps[1]), "second");
    EXPECT_EQ(decodedByPython(dumps[2]), "third");
    EXPECT_EQ(decodedByPython(dumps[3]), "oldest");
    // The last check moved on: the same dumps are not offered again.
    EXPECT_TRUE(GCrashLogCollector().collect().isEmpty());
}

TEST_F(CrashLogCollector, binaryDumpsSurviveTheEncoding)
{
    QByteArray bytes(70000, Qt::Uninitialized);
    // The fixed seed makes a failure repeatable. About a quarter of the bytes span the full range
    // and the rest stay below 16, so the data contains zero bytes and can be compressed, but not
    // trivially.
    QRandomGenerator generator(29);
    for (char& byte : bytes)
        byte = char(generator.bounded(256) & (generator.bounded(4) == 0 ? 0xff : 0x0f));
    const QDateTime since = QDateTime::currentDateTime().addSecs(-10);
    writeDump("big.dmp", bytes, since.addSecs(1));
    const QStringList dumps = GCrashLogCollectorImplLinux().collect(since);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_FALSE(dumps[0].contains('\n'));
    EXPECT_EQ(decodedByPython(dumps[0]), bytes);
}

TEST_F(CrashLogCollector, unreadableEntriesAndLinksAreLeftOut)
{
    const QDateTime since = QDateTime::currentDateTime().addSecs(-10);
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    // The linked file and the folder are both newer than the limit, so only their kind can keep
    // them out, not their age.
    ASSERT_TRUE(QFile::link(secret.fileName(), dumpPath("link.dmp")));
    ASSERT_TRUE(QDir(m_folder).mkdir("folder.dmp"));
    writeDump("locked.dmp", "locked", since.addSecs(1));
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(dumpPath("locked.dmp"), QFileDevice::Permissions()));
    }
    writeDump("good.dmp", "good", since.addSecs(1));

    QStringList decoded;
    for (const QString& dump : GCrashLogCollectorImplLinux().collect(since))
        decoded.append(QString::fromLatin1(decodedByPython(dump)));
    QStringList expected = {"good"};
    // Root reads files whatever their permissions. Both dumps have the same time, so name order
    // puts "good" before "locked".
    if (geteuid() == 0)
        expected.append("locked");
    EXPECT_EQ(decoded, expected);
}

TEST_F(CrashLogCollector, aFolderThatIsALinkYieldsNothing)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_folder));
    const QDateTime since = QDateTime::currentDateTime().addSecs(-10);
    // Written through the link, so a fresh dump really is there to be found; the empty result can
    // come only from refusing the folder.
    writeDump("planted.dmp", "planted", since.addSecs(1));
    EXPECT_TRUE(GCrashLogCollectorImplLinux().collect(since).isEmpty());
}

// SetUp has already asked for the folder under another name, so this also shows that the path
// follows the current application name and is not kept from the first call.
TEST_F(CrashLogCollector, folderNameIsLowerCase)
{
    QCoreApplication::setApplicationName("OrVanta");
    EXPECT_TRUE(crashLogDirectory().endsWith(QStringLiteral("/orvanta-crashlogs-%1").arg(getuid())));
}

} // namespace
