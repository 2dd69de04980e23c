/*
 * Sorts requests to show or open something by kind and passes them to the current DesktopLauncher,
 * together with callbacks that raise a warning box on failure. Local files bound for their default
 * application go through openWithDefaultApplication, which refuses what would be executed.
 * openInEditor first looks for an associated editor whose command line it knows and otherwise
 * takes that same route. The callbacks can run after the calling method has returned, so they
 * capture their texts by value.
 */
#include "DesktopInteraction.h"

#include "DesktopLauncher.h"
#include "MessageBoxes.h"

#include <GLogStream.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

DesktopLauncher* injectedLauncher = nullptr;

} // namespace

DesktopLauncher& DesktopInteraction::launcher()
{
    static DesktopLauncher desktop;
    return injectedLauncher ? *injectedLauncher : desktop;
}

// The launcher must stay alive while it is set, and pending callbacks look it up again when they
// run.
void DesktopInteraction::setLauncher(DesktopLauncher* launcher)
{
    injectedLauncher = launcher;
}

QString DesktopInteraction::revealInExplorerText()
{
    return tr("Show in File Manager");
}

void DesktopInteraction::revealInExplorer(QWidget*, const QString& path)
{
    QFileInfo info(path);
    // For a missing /a/b/gone.txt this switches to /a/b if that exists, so the folder itself is
    // shown with nothing selected. If /a/b is missing too, the next check returns.
    if (!info.exists() && info.absoluteDir().exists())
        info = QFileInfo(info.absolutePath());
    if (!info.exists())
        return;
    const bool isFile = !info.isDir();
    const QString folder = isFile ? info.absolutePath() : info.absoluteFilePath();
    const auto notShown = [folder] {
        showWarningMessage(tr("The folder cannot be shown."),
                           tr("No file manager could be started to show %1.").arg(QDir::toNativeSeparators(folder)));
    };
    launcher().showInFileManager(info.absoluteFilePath(), isFile, [folder, notShown](bool busAnswered) {
        // Without a bus that answers, the default application would wait for it as well.
        if (busAnswered)
            launcher().openUrl(QUrl::fromLocalFile(folder), notShown);
        else
            notShown();
    });
}

void DesktopInteraction::openUrl(const QUrl& url)
{
    if (!url.isLocalFile()) {
        launcher().openUrl(url, [address = url.toString()] {
            showWarningMessage(tr("The link cannot be opened."),
                               tr("No program could be started to open %1.").arg(address));
        });
        return;
    }
    // False means the file was refused before any launch; a launch that fails later raises its own
    // box instead.
    if (!openWithDefaultApplication(url.toLocalFile()))
        gWarning() << "Not opened, the default application would run it:" << url.toLocalFile();
}

QString DesktopInteraction::associatedExecutable(const QString& suffix)
{
    return launcher().associatedExecutable(suffix);
}

bool DesktopInteraction::openWithDefaultApplication(const QString& path)
{
    const QFileInfo info(path);
    // The isFile test matters because directories normally carry the execute permission too and
    // must still open. The desktop suffix is refused even without that permission.
    if ((info.isFile() && info.isExecutable()) || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return false;
    launcher().openUrl(QUrl::fromLocalFile(path), [shown = QDir::toNativeSeparators(path)] {
        showWarningMessage(tr("The document cannot be opened."),
                           tr("No program could be started to show %1.").arg(shown));
    });
    return true;
}

bool DesktopInteraction::openInEditor(const QString& path, int line, QString* editorUsed)
{
    if (line == -1)
        return openWithDefaultApplication(path);
    QString suffix = QFileInfo(path).suffix().toLower();
    // HTML pages are looked up under the script suffix, so they open in the editor associated with
    // scripts.
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("xhtml"))
        suffix = QStringLiteral("js");
    const QString nativePath = QDir::toNativeSeparators(path);
    const QString exe = associatedExecutable(suffix);
    QString local;
    // Lets the code below write the result without testing for a null editorUsed.
    QString& used = editorUsed ? *editorUsed : local;
    if (!exe.isEmpty())
        used = exe;

    // Compared with "/" so that associations in either separator style are recognised.
    const QString program = QString(exe).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString number = QString::number(line);
    QString start;
    QStringList arguments;
    if (program.endsWith(QLatin1String("/Code.exe"), Qt::CaseInsensitive)) {
        start = exe;
        arguments = {QStringLiteral("-g"), nativePath + QLatin1Char(':') + number};
    } else if (program.contains(QLatin1String("/bin/phpstorm"), Qt::CaseInsensitive)
               || program.contains(QLatin1String("/bin/webstorm"), Qt::CaseInsensitive)) {
        start = exe;
        arguments = {QStringLiteral("--line"), number, nativePath};
    } else if (program.endsWith(QLatin1String("/notepad++.exe"), Qt::CaseInsensitive)) {
        start = exe;
        arguments = {nativePath, QStringLiteral("-n") + number};
    } else if (program.endsWith(QLatin1String("sublime_text.exe"), Qt::CaseSensitive)) {
        // The test above is case-sensitive to agree with this replace, which would leave any other
        // casing unchanged.
        start = QString(exe).replace(QLatin1String("sublime_text.exe"), QLatin1String("subl.exe"));
        arguments = {nativePath + QLatin1Char(':') + number};
    }
    // A recognised editor that fails to start yields false; the default application is not tried
    // after it.
    if (!start.isEmpty())
        return launcher().startDetached(start, arguments);
    if (used.isEmpty())
        used = QStringLiteral("default");
    return openWithDefaultApplication(path);
}
