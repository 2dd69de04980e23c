#include "DesktopLauncher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QThread>

#include <memory>
#include <utility>

bool DesktopLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}

bool DesktopLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

namespace {

using BusTask = std::function<void(const QDBusConnection&)>;

// The first connection to the session bus blocks its caller until the bus has answered, which a
// hung bus never does; so it is made on a thread of its own (not one of the global pool, which
// it could hold for as long as libdbus waits), and the tasks that need the bus wait for it here.
// Later requests use the connection the first one made, even a failed one. GUI thread only.
class SessionBus
{
public:
    static void run(const BusTask& task)
    {
        static SessionBus bus;
        if (bus.m_connection) {
            task(*bus.m_connection);
            return;
        }
        bus.m_waiting.append(task);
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

void requestShow(const QDBusConnection& bus, const QString& absolutePath, bool selectFile,
                 const std::function<void()>& notShown)
{
    if (!bus.isConnected()) {
        notShown();
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Auto-start stays on: the bus starts an activatable file manager for the call, and
    // answers with an error when there is none.
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, selectFile ? QStringLiteral("ShowItems")
                                                                           : QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
    // Owned by the application object, so that a reply that never comes leaves nothing behind.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, notShown] {
        watcher->deleteLater();
        // No answer in time may be a slow file manager still coming: showing the folder another
        // way as well would show it twice.
        const QDBusError::ErrorType error = watcher->error().type();
        if (watcher->isError() && error != QDBusError::NoReply && error != QDBusError::Timeout)
            notShown();
    });
}

} // namespace

void DesktopLauncher::showInFileManager(const QString& absolutePath, bool selectFile,
                                        const std::function<void()>& notShown)
{
    SessionBus::run([absolutePath, selectFile, notShown](const QDBusConnection& bus) {
        requestShow(bus, absolutePath, selectFile, notShown);
    });
}

QString DesktopLauncher::associatedExecutable(const QString&)
{
    return QString();
}
