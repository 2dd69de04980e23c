#pragma once

#include <QCoreApplication>
#include <QString>

class DesktopLauncher;
class QUrl;
class QWidget;

// Hands files and addresses to the desktop: shows files in the file manager, opens them in an
// external editor, opens web and mail addresses. Nothing here throws or waits: when the desktop
// cannot do what was asked, a warning box says so later, once it has answered or failed to.
class DesktopInteraction
{
    Q_DECLARE_TR_FUNCTIONS(DesktopInteraction)

public:
    static QString revealInExplorerText();
    // Shows a file selected in its folder, or a folder itself; a missing file whose folder
    // exists shows the folder; otherwise nothing. When the file manager cannot show it, the
    // folder opens with the default application; the box names the folder when that fails too
    // or the desktop does not answer.
    static void revealInExplorer(QWidget* parent, const QString& path);
    // A web or mail address, or a local file with its default application; the box names it
    // when nothing could open it. Any other address is logged and ignored.
    static void openUrl(const QUrl& url);
    // At line (-1: no line) in a recognised editor, else with the default application.
    // editorUsed receives the associated program, or "default". False when nothing started;
    // the default application's failure comes later, in the box of openUrl.
    // Executables and .desktop files never go to the default application: it would run them.
    static bool openInEditor(const QString& path, int line, QString* editorUsed);
    static QString associatedExecutable(const QString& suffix);

    // Not owned; null restores the desktop's own.
    static void setLauncher(DesktopLauncher* launcher);

private:
    static DesktopLauncher& launcher();
    static bool openWithDefaultApplication(const QString& path);
};
