#include "DesktopLauncher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

bool DesktopLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}

bool DesktopLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopLauncher::showInFileManager(const QString& absolutePath, bool selectFile)
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Auto-start stays on: the bus starts an activatable file manager for the call, and
    // answers with an error when there is none.
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, selectFile ? QStringLiteral("ShowItems")
                                                                           : QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
    const QUrl folder = QUrl::fromLocalFile(selectFile ? QFileInfo(absolutePath).absolutePath() : absolutePath);
    // Owned by the application object, so that a reply that never comes leaves nothing behind.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        watcher->deleteLater();
        // No answer in time may be a slow file manager still coming: opening the folder as
        // well would show it twice.
        const QDBusError::ErrorType error = watcher->error().type();
        if (watcher->isError() && error != QDBusError::NoReply && error != QDBusError::Timeout)
            QDesktopServices::openUrl(folder);
    });
    return true;
}

QString DesktopLauncher::associatedExecutable(const QString&)
{
    return QString();
}
