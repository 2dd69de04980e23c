/*
 * Lets a second start of the program pass its document paths to a running one through a local
 * socket. start() probes the socket path first: if something answers, each document goes out on a
 * connection of its own and counts as handed over once the ack byte is back; otherwise this
 * process takes over the path and listens. On the serving side, acceptConnection checks the peer
 * and sets a deadline, readRequest gathers bytes until a frame is complete, and execute turns its
 * text into a queued call on the receiver. Sending blocks, while serving runs on signals and needs
 * the event loop.
 */
#include "GSingleInstance.h"

#include "InstanceProtocol.h"

#include <GLogStream.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 5000;
// A client that neither completes its frame nor goes away in this time is dropped.
constexpr int requestTimeoutMs = 5000;
// Names the dynamic property that keeps a partial frame on its own socket, so parallel clients
// stay apart and the bytes vanish with the socket.
const char* const bufferProperty = "orvRequestBuffer";

// Asks the kernel for the user id behind the other end of the connection. If the query fails, the
// peer counts as a stranger.
bool peerIsThisUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

// Uses lstat, so a symbolic link is judged as a link and fails the folder test. The mask 0077
// catches any right for group or others: mode 0700 leaves 0 and passes, 0750 leaves 0050 and
// fails.
bool isPrivateFolder(const QString& folder)
{
    struct stat status{};
    return !folder.isEmpty() && lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == getuid() && (status.st_mode & 0077) == 0;
}

} // namespace

GSingleInstance::GSingleInstance(const QString& socketPath, QObject* receiver)
    : m_socketPath(socketPath)
    , m_receiver(receiver)
{
}

GSingleInstance::~GSingleInstance() = default;

QString GSingleInstance::defaultSocketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isPrivateFolder(folder)) {
        gWarningAs("GSingleInstance") << "runtime folder" << folder << "is not private; documents open in new instances";
        return QString();
    }
    return folder + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".instance");
}

GSingleInstance::Start GSingleInstance::start(const QStringList& absoluteDocuments)
{
    if (instanceAnswers()) {
        for (const QString& document : absoluteDocuments) {
            if (forward(document))
                m_handedOver.append(document);
            else
                gWarningAs("GSingleInstance") << "the running instance did not take" << document.left(200)
                                              << "; it opens here";
        }
        // With three documents and two acknowledged, the sizes differ and the caller opens the one
        // absent from handedOver(). The empty list needs its own test, because 0 == 0 would
        // otherwise read as Forwarded.
        return !absoluteDocuments.isEmpty() && m_handedOver.size() == absoluteDocuments.size() ? Start::Forwarded
                                                                                               : Start::NotServing;
    }
    // Nobody answers at this path: whatever socket file is left there is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // The option takes effect when the socket is created, so it has to be set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        gWarningAs("GSingleInstance") << "cannot serve at" << m_socketPath << ":" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return Start::NotServing;
    }
    connect(m_server, &QLocalServer::newConnection, this, &GSingleInstance::acceptConnection);
    return Start::Serving;
}

bool GSingleInstance::instanceAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (!probe.waitForConnected(connectTimeoutMs))
        return false;
    // The probe sends no bytes; the server sees only a connection that opens and closes, and
    // deletes its socket on disconnected.
    probe.disconnectFromServer();
    return true;
}

// Returns true only after the ack byte has been read. Every other outcome, a timeout included, is
// false, and start() then leaves the document to this process.
bool GSingleInstance::forward(const QString& document) const
{
    const QString command = InstanceProtocol::openCommand(document);
    // The server would refuse it unanswered.
    if (command.toUtf8().size() > InstanceProtocol::maxTextBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(InstanceProtocol::frame(command));
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    // waitForReadyRead also fails when the server closes the connection, so a refused request ends
    // here without using up the whole timeout.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == InstanceProtocol::ack;
}

void GSingleInstance::acceptConnection()
{
    // One newConnection signal may stand for several waiting clients, so the queue is emptied each
    // time.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            gWarningAs("GSingleInstance") << "request from another user refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The socket is the timer's context object: if it is deleted first, the lambda is dropped
        // and never touches a dead pointer.
        QTimer::singleShot(requestTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

// May run several times for one request, since a local socket is a byte stream and a frame can
// arrive in pieces.
void GSingleInstance::readRequest(QLocalSocket* socket)
{
    QByteArray buffer = socket->property(bufferProperty).toByteArray();
    // Never hold more than one frame can be.
    buffer += socket->read(4 + InstanceProtocol::maxTextBytes + 1 - buffer.size());
    QString text;
    switch (InstanceProtocol::readFrame(buffer, &text)) {
    case InstanceProtocol::FrameState::Incomplete:
        // The next readyRead resumes from these bytes. If none follow, the timer set in
        // acceptConnection closes the socket.
        socket->setProperty(bufferProperty, buffer);
        return;
    case InstanceProtocol::FrameState::Invalid:
        gWarningAs("GSingleInstance") << "malformed request refused";
        // Closing without an ack makes forward() return false in the sending process, which then
        // opens the document itself.
        socket->abort();
        return;
    case InstanceProtocol::FrameState::Complete:
        break;
    }
    // Forgets the stored part, so that bytes arriving later are not appended to a frame already
    // handled.
    socket->setProperty(bufferProperty, QVariant());
    socket->write(QByteArray(1, InstanceProtocol::ack));
    // Unlike abort(), this lets the pending ack go out before the connection closes.
    socket->disconnectFromServer();
    execute(text);
}

void GSingleInstance::execute(const QString& text)
{
    const InstanceProtocol::Command command = InstanceProtocol::parseCommand(text);
    switch (command.kind) {
    case InstanceProtocol::Command::Open: {
        // A file that cannot be opened is the receiver's to report, as it is on a first start:
        // the user who started the second process sees why in the running one.
        if (!QFileInfo(command.argument).isAbsolute()) {
            // A relative path would resolve against this process's working folder, not that of the
            // sender.
            gWarningAs("GSingleInstance") << "open request for a relative path ignored:" << command.argument;
            return;
        }
        // The QPointer turns null once the receiver is destroyed. The slot is looked up by name at
        // run time, so renaming openFile or changing its parameter breaks this call without a
        // compile error.
        if (m_receiver)
            QMetaObject::invokeMethod(m_receiver, "openFile", Qt::QueuedConnection, Q_ARG(QString, command.argument));
        return;
    }
    case InstanceProtocol::Command::New:
    case InstanceProtocol::Command::Print:
        return;
    case InstanceProtocol::Command::Unknown:
        gWarningAs("GSingleInstance") << "unknown request ignored:" << text.left(200);
        return;
    }
}
