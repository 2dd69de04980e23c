#pragma once

#include <QCoreApplication>
#include <QString>

class DesktopLauncher;
class QWidget;

// Hands files to the desktop: shows them in the file manager and opens them in an external
// editor. Nothing here throws.
class DesktopInteraction
{
    Q_DECLARE_TR_FUNCTIONS(DesktopInteraction)

public:
    static QString revealInExplorerText();
    // Shows a file selected in its folder, or a folder itself; a missing file whose folder
    // exists shows the folder; otherwise nothing. Returns at once; when the file manager cannot
    // show it, the folder opens with the default application, and when that fails too, a warning
    // box says so (later, once the desktop has answered).
    static void revealInExplorer(QWidget* parent, const QString& path);
    // At line (-1: no line) in a recognised editor, else with the default application.
    // editorUsed receives the associated program, or "default". False when nothing started.
    // Executables and .desktop files never go to the default application: it would run them.
    static bool openInEditor(const QString& path, int line, QString* editorUsed);
    static QString associatedExecutable(const QString& suffix);

    // Not owned; null restores the desktop's own.
    static void setLauncher(DesktopLauncher* launcher);

private:
    static DesktopLauncher& launcher();
    static bool openWithDefaultApplication(const QString& path);
};
