#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Every way DesktopInteraction hands work to the desktop, in one replaceable place so that
// tests record instead of starting programs.
class DesktopLauncher
{
public:
    virtual ~DesktopLauncher() = default;

    // True when the process was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments);
    // The default application for the URL.
    virtual bool openUrl(const QUrl& url);
    // Asks the file manager's D-Bus service to show the folder, or the file selected in its
    // folder, and returns at once; false without a session bus. The request does not wait for
    // the bus, which may hang: when the bus answers that no file manager service is there or
    // can be started, the folder opens with the default application instead.
    virtual bool showInFileManager(const QString& absolutePath, bool selectFile);
    // The program registered for ".suffix"; this desktop offers no such query, so nothing.
    virtual QString associatedExecutable(const QString& suffix);
};
