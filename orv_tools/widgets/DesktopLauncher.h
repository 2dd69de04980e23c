#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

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
    // folder, and returns at once: neither the first connection to the session bus nor the
    // request waits for the bus, which may hang. notShown runs later on the GUI thread when there
    // is no session bus or the bus answers that no file manager service is there or can be
    // started.
    virtual void showInFileManager(const QString& absolutePath, bool selectFile, const std::function<void()>& notShown);
    // The program registered for ".suffix"; this desktop offers no such query, so nothing.
    virtual QString associatedExecutable(const QString& suffix);
};
