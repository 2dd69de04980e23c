#include "DesktopLauncher.h"

#include <GLogStream.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

using BusTask = std::function<void(const QDBusConnection&)>;

// The first connection to the session bus blocks its caller until the bus has answered, which a
// hung bus never does; so it is made on a thread of its own (not one of the global pool, which
// it could hold for as long as libdbus waits), and the tasks that need the bus wait for it here.
// Later requests use the connection the first one made, even a failed one. GUI thread only.
class SessionBus
{
public:
    // Runs task with the connection, or noAnswer when the connection is not there within time.
    static void run(std::chrono::milliseconds time, const BusTask& task, const std::function<void()>& noAnswer)
    {
        static SessionBus bus;
        if (bus.m_connection) {
            task(*bus.m_connection);
            return;
        }
        auto settled = std::make_shared<bool>(false);
        bus.m_waiting.append([settled, task](const QDBusConnection& connection) {
            if (!std::exchange(*settled, true))
                task(connection);
        });
        QTimer::singleShot(time, QCoreApplication::instance(), [settled, noAnswer] {
            if (!std::exchange(*settled, true))
                noAnswer();
        });
        if (bus.m_waiting.size() == 1)
            bus.connect();
    }

private:
    void connect()
    {
        auto connection = std::make_shared<QDBusConnection>(QString());
        QThread* thread = QThread::create([connection] { *connection = QDBusConnection::sessionBus(); });
        // Never owned by the application: one still connecting when it ends must not be destroyed
        // while it runs. Once it ran, its result arrives on the GUI thread.
        QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [this, thread, connection] {
            thread->deleteLater();
            m_connection = connection;
            for (const BusTask& task : std::exchange(m_waiting, {}))
                task(*connection);
        });
        thread->start();
    }

    std::shared_ptr<QDBusConnection> m_connection;
    QList<BusTask> m_waiting;
};

void onReply(const QDBusPendingCall& call, const std::function<void(const QDBusPendingCallWatcher&)>& handle)
{
    // Owned by the application object, so that a reply still pending when it ends leaves
    // nothing behind.
    auto* watcher = new QDBusPendingCallWatcher(call, QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, handle] {
        watcher->deleteLater();
        handle(*watcher);
    });
}

bool gotNoAnswer(const QDBusPendingCallWatcher& reply)
{
    const QDBusError::ErrorType error = reply.error().type();
    return reply.isError() && (error == QDBusError::NoReply || error == QDBusError::Timeout);
}

// answered(true) when the bus answers a call of its own within time, or when there is no bus at
// all, so that nothing can be waiting for it.
void askBus(std::chrono::milliseconds time, const std::function<void(bool)>& answered)
{
    SessionBus::run(
        time,
        [time, answered](const QDBusConnection& bus) {
            if (!bus.isConnected()) {
                answered(true);
                return;
            }
            const QString service = QStringLiteral("org.freedesktop.DBus");
            const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/DBus"),
                                                                     service, QStringLiteral("GetId"));
            onReply(bus.asyncCall(call, int(time.count())),
                    [answered](const QDBusPendingCallWatcher& reply) { answered(!gotNoAnswer(reply)); });
        },
        [answered] { answered(false); });
}

void requestShow(const QDBusConnection& bus, const QString& absolutePath, bool selectFile,
                 std::chrono::milliseconds time, const std::function<void(bool)>& notShown)
{
    if (!bus.isConnected()) {
        notShown(true);
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Auto-start stays on: the bus starts an activatable file manager for the call, and
    // answers with an error when there is none.
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, selectFile ? QStringLiteral("ShowItems")
                                                                           : QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
    onReply(bus.asyncCall(call, int(time.count())), [time, notShown](const QDBusPendingCallWatcher& reply) {
        if (!reply.isError())
            return;
        if (!gotNoAnswer(reply)) {
            notShown(true);
            return;
        }
        // No answer in time may be a slow file manager still coming: showing the folder another
        // way as well would show it twice. Only a bus that does not answer either gives up.
        askBus(time, [notShown](bool answered) {
            if (!answered)
                notShown(false);
        });
    });
}

// xdg-open's one argument: a local file as its absolute path, which no option can begin with, or
// a web or mail address; empty for anything else.
QString launcherArgument(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return QDir::isAbsolutePath(path) ? path : QString();
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url.toString(QUrl::FullyEncoded);
    return QString();
}

} // namespace

DesktopLauncher::DesktopLauncher(std::chrono::milliseconds answerTime) : m_answerTime(answerTime) {}

bool DesktopLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}

void DesktopLauncher::openUrl(const QUrl& url, const std::function<void()>& notOpened)
{
    const QString target = launcherArgument(url);
    if (target.isEmpty()) {
        gWarning() << "Ignored link" << url.toString();
        return;
    }
    // Owned by the application object, which stops one still running when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Its reasons ("no method available ...") join our log lines on standard error; no pipe of
    // ours is left to a program it starts and that outlives it.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Set once the outcome is judged: what arrives after that changes nothing.
    auto judged = std::make_shared<bool>(false);
    const auto fail = [judged, notOpened, target](const QString& reason) {
        if (std::exchange(*judged, true))
            return;
        gWarning() << "xdg-open" << target << reason;
        notOpened();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            fail(process->errorString());
            process->deleteLater();
        }
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, judged, fail](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::CrashExit)
                             fail(QStringLiteral("crashed"));
                         else if (exitCode != 0)
                             fail(QStringLiteral("ended with exit code %1").arg(exitCode));
                         *judged = true;
                     });
    QTimer::singleShot(m_answerTime, process, [process, judged, fail, time = m_answerTime] {
        if (*judged)
            return;
        askBus(time, [running = QPointer<QProcess>(process), judged, fail](bool answered) {
            if (answered) {
                *judged = true;
                return;
            }
            fail(QStringLiteral("has not ended, and the session bus does not answer"));
            if (running)
                running->kill();
        });
    });
    process->start(QStringLiteral("xdg-open"), {target});
}

void DesktopLauncher::showInFileManager(const QString& absolutePath, bool selectFile,
                                        const std::function<void(bool)>& notShown)
{
    const std::chrono::milliseconds time = m_answerTime;
    SessionBus::run(
        time,
        [absolutePath, selectFile, time, notShown](const QDBusConnection& bus) {
            requestShow(bus, absolutePath, selectFile, time, notShown);
        },
        [notShown] { notShown(false); });
}

QString DesktopLauncher::associatedExecutable(const QString&)
{
    return QString();
}
