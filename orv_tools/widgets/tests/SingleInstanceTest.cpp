/*
 * Drives GSingleInstance over a real local socket: a framed command goes in, the byte 06 comes
 * back, and the path reaches the receiver's openFile slot. Most requests are sent by a Python
 * child process, while the test pumps the Qt event loop because the server lives on the same
 * thread. Other tests put a dead or a live socket at the path before calling start() and check
 * whether it is replaced or left alone. The last test runs two real processes against one socket.
 * Each test has its own temporary directory, so the sockets never meet.
 */
#include "GSingleInstance.h"

#include "InstanceProtocol.h"

#include <LogCapture.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The receiver handed to the instance. It keeps names in order of arrival with duplicates, so
// comparing the list also checks order and count. As Q_OBJECT stands in a source file, the moc
// output has to be included at the end.
class OpenRecorder : public QObject
{
    Q_OBJECT
public slots:
    void openFile(const QString& filename) { opened.append(filename); }

public:
    QStringList opened;
};

// A client written apart from ours: sends the bytes given in hex, prints the answer in hex.
const char* const pythonClient = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
try:
    s.sendall(bytes.fromhex(sys.argv[2]))
    s.settimeout(5)
    print(s.recv(16).hex())
except (BrokenPipeError, ConnectionResetError):
    print('reset')
)";

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Only the path is made here. The file appears once a server listens or a script binds to it.
    QString socketPath() const { return m_dir.filePath(QStringLiteral("instance")); }

    // Runs the client while this thread's event loop serves.
    QString sendWithPython(const QByteArray& bytes)
    {
        QProcess python;
        // After "-c" and the script, the socket path becomes sys.argv[1] and the hex text
        // sys.argv[2].
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(pythonClient), socketPath(),
                                                 QString::fromLatin1(bytes.toHex())});
        const QDeadlineTimer deadline(20000);
        // Takes turns between serving and waiting, 10 ms each. One long waitForFinished() would
        // stop the server on this thread from answering while the client waits for it. The
        // deadline bounds the loop if the child hangs.
        while (python.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            python.waitForFinished(10);
        }
        // Handles events that were still pending when the client ended.
        QCoreApplication::processEvents();
        return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    }

    // Removed with its contents when the fixture goes. Both members outlive the instance, which is
    // a local of the test body and holds a pointer to the recorder.
    QTemporaryDir m_dir;
    OpenRecorder m_recorder;
};

TEST_F(SingleInstanceTest, pythonClientGetsTheAcknowledgementAndTheFileOpens)
{
    GSingleInstance instance(socketPath(), &m_recorder);
    // With nothing at the path and no document to hand over, the instance becomes the server.
    ASSERT_EQ(instance.start({}), GSingleInstance::Start::Serving);
    const QString document = m_dir.filePath(QStringLiteral("Crates.tdoc"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(document).open(QIODevice::WriteOnly);

    const QByteArray text = QStringLiteral("[open(\"%1\")]").arg(document).toUtf8();
    // The frame is built by hand to check the format apart from InstanceProtocol: a four-byte
    // length, highest byte first, then the text. The length counts UTF-8 bytes, not characters.
    // Only the lower two bytes are filled, which is enough below 65536; 300 bytes would give 00 00
    // 01 2c.
    QByteArray bytes(4, '\0');
    bytes[2] = char(text.size() >> 8);
    bytes[3] = char(text.size() & 0xff);
    EXPECT_EQ(sendWithPython(bytes + text), QStringLiteral("06"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_recorder.opened, QStringList{document});
}

// The receiver tells the user why such a path does not open, as it does on a first start.
TEST_F(SingleInstanceTest, absolutePathsThatCannotBeOpenedStillReachTheReceiver)
{
    GSingleInstance instance(socketPath(), &m_recorder);
    ASSERT_EQ(instance.start({}), GSingleInstance::Start::Serving);
    const QStringList paths = {m_dir.filePath(QStringLiteral("missing.tdoc")), m_dir.path()};
    for (const QString& path : paths)
        EXPECT_EQ(sendWithPython(InstanceProtocol::frame(InstanceProtocol::openCommand(path))), QStringLiteral("06"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_recorder.opened, paths);
}

TEST_F(SingleInstanceTest, requestsThatOpenNothing)
{
    GSingleInstance instance(socketPath(), &m_recorder);
    ASSERT_EQ(instance.start({}), GSingleInstance::Start::Serving);
    const QString folder = m_dir.path();
    // The answer 06 says that a frame was read, not that something was opened, so even an unknown
    // command gets it. Apart from the relative path, the cases name the socket file by its full
    // path. That file exists, so it is the command or its form that keeps it from being opened.
    const struct
    {
        const char* name;
        QString text;
        const char* answer;
    } cases[] = {
        {"relative path", InstanceProtocol::openCommand("instance"), "06"},
        {"new", QStringLiteral("[new(\"%1\")]").arg(folder + "/instance"), "06"},
        {"print", QStringLiteral("[print(\"%1\")]").arg(folder + "/instance"), "06"},
        {"unknown", QStringLiteral("[erase(\"%1\")]").arg(folder + "/instance"), "06"},
        {"no brackets", QStringLiteral("open(\"%1\")").arg(folder + "/instance"), "06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendWithPython(InstanceProtocol::frame(c.text)), QString::fromLatin1(c.answer)) << c.name;
    // Oversized and broken frames are refused without an answer.
    const QByteArray oversized = InstanceProtocol::frame(QString(InstanceProtocol::maxTextBytes + 1, QLatin1Char('a')));
    // If the server closes the connection cleanly, recv() returns no bytes and the client prints
    // an empty line. If data was still unread or unsent, the client sees a reset. Which one
    // happens depends on timing, so both count as a refusal.
    const QString refused = sendWithPython(oversized);
    EXPECT_TRUE(refused.isEmpty() || refused == QStringLiteral("reset")) << refused.toStdString();
    // The length says two bytes, but c3 28 is not valid UTF-8: c3 starts a two-byte sequence and
    // 28 cannot continue it.
    const QString broken = sendWithPython(QByteArray::fromHex("00000002c328"));
    EXPECT_TRUE(broken.isEmpty() || broken == QStringLiteral("reset")) << broken.toStdString();
    QCoreApplication::processEvents();
    // The recorder is never cleared, so this one check covers all requests above.
    EXPECT_TRUE(m_recorder.opened.isEmpty()) << m_recorder.opened.join(',').toStdString();
}

TEST_F(SingleInstanceTest, staleSocketIsReplaced)
{
    QProcess python;
    // Closing a bound Unix socket does not remove its file. That leaves a path that exists with no
    // listener behind it, as after a crash.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()"),
                  socketPath()});
    ASSERT_TRUE(python.waitForFinished());
    ASSERT_TRUE(QFile::exists(socketPath()));
    GSingleInstance instance(socketPath(), &m_recorder);
    // A document is passed, yet there is nobody to take it, so the result must be Serving and not
    // Forwarded.
    EXPECT_EQ(instance.start({m_dir.filePath(QStringLiteral("a.tdoc"))}), GSingleInstance::Start::Serving);
}

TEST_F(SingleInstanceTest, liveInstanceWithoutDocumentsRunsWithoutServing)
{
    QLocalServer server;
    // The listening socket alone makes the instance look alive: the system completes connections
    // even though this server never handles them.
    ASSERT_TRUE(server.listen(socketPath()));
    GSingleInstance instance(socketPath(), &m_recorder);
    EXPECT_EQ(instance.start({}), GSingleInstance::Start::NotServing);
}

// A server that never runs its event loop: it accepts connections but answers nothing, like a
// hung instance.
TEST_F(SingleInstanceTest, aLiveInstanceKeepsItsSocketWhenItTakesNoDocument)
{
    // The first command fits into a frame and fails for want of an answer. In the second the file
    // name alone has maxTextBytes characters, so with the directory and the command around it the
    // text is over the limit.
    const struct
    {
        const char* what;
        QString document;
    } cases[] = {
        {"no answer", m_dir.filePath(QStringLiteral("a.tdoc"))},
        {"path too long for a frame", m_dir.filePath(QString(InstanceProtocol::maxTextBytes, QLatin1Char('a')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round. Its destructor removes the socket file, so the next listen() on
        // the same path can succeed.
        QLocalServer server;
        ASSERT_TRUE(server.listen(socketPath()));
        // The inode number identifies the file behind the path. A socket that was removed and made
        // again would have the same path, so checking that it exists would not be enough.
        struct stat before{};
        ASSERT_EQ(stat(QFile::encodeName(socketPath()).constData(), &before), 0);

        GSingleInstance instance(socketPath(), &m_recorder);
        // Starts with a value the test does not expect, so the check below depends on start()
        // having run.
        GSingleInstance::Start start = GSingleInstance::Start::Forwarded;
        const QString logged = loggedMessage([&] { start = instance.start({c.document}); });
        EXPECT_EQ(start, GSingleInstance::Start::NotServing);
        EXPECT_TRUE(instance.handedOver().isEmpty());
        EXPECT_TRUE(logged.contains(QStringLiteral("did not take"))) << logged.toStdString();

        struct stat after{};
        ASSERT_EQ(stat(QFile::encodeName(socketPath()).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST_F(SingleInstanceTest, anotherUsersRequestIsRefusedByItsCredentials)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    GSingleInstance instance(socketPath(), &m_recorder);
    ASSERT_EQ(instance.start({}), GSingleInstance::Start::Serving);
    const QString document = m_dir.filePath(QStringLiteral("Crates.tdoc"));
    QFile(document).open(QIODevice::WriteOnly);
    // Opened on purpose so that only the credential check stands between the user and the server.
    QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777));
    // The other user must be able to pass through the directory and write to the socket, or
    // connect() would fail before the server sees the request. In 0x7777 each hex digit grants
    // read, write and execute to one of Qt's classes: owner, user, group and others.
    QFile::setPermissions(socketPath(), QFile::Permissions(0x7777));
    const QByteArray frame = InstanceProtocol::frame(InstanceProtocol::openCommand(document));
    QProcess python;
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import os, socket, sys; os.setgid(65534); os.setuid(65534)\n")
                                            + QString::fromLatin1(pythonClient),
                  socketPath(), QString::fromLatin1(frame.toHex())});
    const QDeadlineTimer deadline(20000);
    // The same turns as in sendWithPython(), which cannot be used here because the script has an
    // added first line and the error output is checked too.
    while (python.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        python.waitForFinished(10);
    }
    QCoreApplication::processEvents();
    const QString answer = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // No traceback: the client did reach the server.
    EXPECT_EQ(python.readAllStandardError().toStdString(), std::string());
    EXPECT_TRUE(answer.isEmpty() || answer == QStringLiteral("reset")) << answer.toStdString();
    EXPECT_TRUE(m_recorder.opened.isEmpty());
}

TEST_F(SingleInstanceTest, socketIsOwnerOnly)
{
    GSingleInstance instance(socketPath(), &m_recorder);
    ASSERT_EQ(instance.start({}), GSingleInstance::Start::Serving);
    // Masks out the owner's bits. Any read or write right left for the group or others fails the
    // test.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(socketPath()) & others, QFile::Permissions());
}

TEST(SingleInstanceProcesses, secondStartHandsItsRelativeDocumentToTheFirst)
{
    QTemporaryDir dir;
    const QString socketPath = dir.filePath(QStringLiteral("instance"));
    QFile(dir.filePath(QStringLiteral("Crates.tdoc"))).open(QIODevice::WriteOnly);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both processes inherit this path, so they meet at the test's own socket.
    environment.insert(QStringLiteral("ORV_INSTANCE_SOCKET"), socketPath);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(ORV_INSTANCE_PROBE, QStringList());
    // The second process may start only after the first has reported that it serves. Started
    // earlier, it could find no server.
    ASSERT_TRUE(first.waitForReadyRead(20000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("serving"));

    QProcess second;
    second.setProcessEnvironment(environment);
    // The relative name is valid only from this directory, which the first process is not given.
    // The full path in its output therefore shows that the name was resolved before it was sent.
    second.setWorkingDirectory(dir.path());
    second.start(ORV_INSTANCE_PROBE, {QStringLiteral("Crates.tdoc")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // The second process must end without printing "serving" or "opened".
    EXPECT_EQ(second.readAllStandardOutput(), QByteArray());

    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    // The "serving" line was already read above, so only the line about the document is left.
    EXPECT_EQ(QString::fromUtf8(first.readAllStandardOutput()).trimmed(),
              QStringLiteral("opened ") + dir.filePath(QStringLiteral("Crates.tdoc")));
}

} // namespace

#include "SingleInstanceTest.moc"
