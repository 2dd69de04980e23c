#include "DesktopLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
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
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Activatable services count as present: the bus starts them on the call.
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    if (!bus.interface()->isServiceRegistered(service).value() && !activatable.contains(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, selectFile ? QStringLiteral("ShowItems")
                                                                           : QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
    // Fire and forget: the caller must not wait for the file manager.
    return bus.send(call);
}

QString DesktopLauncher::associatedExecutable(const QString&)
{
    return QString();
}
