/*
 * Runs each file dialog through QFileDialog and turns its answer into plain local paths. A call
 * first builds a DialogChoice, which may add an option and install the proxy theme, then runs the
 * dialog with the resulting options while that object is alive. The single-file open and the save
 * dialog then report to the hook; the directory and multi-file dialogs do not. The hook and the
 * overlay handler provider are process-wide state kept in function-local statics, so a setter
 * affects later calls everywhere.
 */
#include "GFileDialog.h"

#include "ProxyTheme.h"

#include <QPointer>
#include <QUrl>
#include <QtGui/private/qguiapplication_p.h>

#include <optional>

namespace {

// The static is built on first use, so a hook can be set even during static initialisation of
// another source file. The reference lets setAfterDialogHook assign through it.
std::function<void(bool)>& afterDialogHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

std::function<QStringList()>& overlayHandlerProvider()
{
    static std::function<QStringList()> provider;
    return provider;
}

void callAfterDialogHook(bool chosen)
{
    // Calling an empty std::function throws std::bad_function_call, so an unset hook is skipped.
    if (afterDialogHook())
        afterDialogHook()(chosen);
}

// Installs the proxy and forces the widget-based dialog while blocking overlay handlers exist.
struct DialogChoice
{
    // Changes the caller's options through the reference, so the object must be built before those
    // options are handed to a dialog.
    DialogChoice(QFileDialog::Options& options)
    {
        if (GFileDialog::hasBlockingOverlayHandlers()) {
            // Passes the address of Qt's theme pointer, not the pointer itself. The optional
            // destroys the proxy when the DialogChoice leaves its scope, which therefore has to
            // enclose the whole dialog run.
            proxy.emplace(&QGuiApplicationPrivate::platform_theme);
            options |= QFileDialog::DontUseNativeDialog;
        }
    }
    bool proxied() const { return proxy.has_value(); }
    std::optional<ProxyTheme> proxy;
};

// Builds the dialog by hand because the static QFileDialog::getSaveFileName has no parameter for a
// default suffix.
QString runSaveDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      const QString& defaultSuffix, QFileDialog::Options options)
{
    // exec() runs a nested event loop in which the parent, and the dialog with it, can be
    // destroyed. The QPointer then turns null, the result stays empty and the final delete does
    // nothing.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, dir, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(options);
    // Qt appends the suffix to a name typed without one: "scene" with suffix "fbx" becomes
    // "scene.fbx".
    if (!defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(defaultSuffix);
    const int result = dialog->exec();
    QString chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // The parent would otherwise keep every finished dialog until its own destruction.
    delete dialog.data();
    return chosen;
}

} // namespace

QString GFileDialog::buildFilter(const GFileTypeList& types, bool allFiles, bool allKnown)
{
    QStringList patterns;
    QStringList filters;
    for (const QString& extension : types.extensions()) {
        patterns.append(QStringLiteral("*%1").arg(extension));
        filters.append(QStringLiteral("%1 (*%2)").arg(types.description(extension), extension));
    }
    // With a single extension the combined entry would only repeat that extension's own filter.
    if (allKnown && types.extensions().size() > 1)
        filters.prepend(tr("All known types (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (allFiles)
        filters.append(tr("All files (*.*)"));
    return filters.join(QStringLiteral(";;"));
}

QString GFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir, QFileDialog::Options options)
{
    DialogChoice choice(options);
    if (!choice.proxied())
        return QFileDialog::getExistingDirectory(parent, caption, dir, options);
    // A cancelled dialog returns an empty URL, which toLocalFile() turns into an empty string.
    return QFileDialog::getExistingDirectoryUrl(parent, caption, QUrl::fromLocalFile(dir), options).toLocalFile();
}

QString GFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const GFileTypeList& types,
                                     bool allFiles, bool allKnown, QFileDialog::Options options)
{
    const QString filter = buildFilter(types, allFiles, allKnown);
    QString chosen;
    {
        // The inner block destroys the proxy before the hook runs, so code in the hook does not
        // run under it.
        DialogChoice choice(options);
        if (choice.proxied())
            chosen = QFileDialog::getOpenFileUrl(parent, caption, QUrl::fromLocalFile(dir), filter, nullptr, options).toLocalFile();
        else
            chosen = QFileDialog::getOpenFileName(parent, caption, dir, filter, nullptr, options);
    }
    callAfterDialogHook(!chosen.isEmpty());
    return chosen;
}

QStringList GFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                          QString* selectedFilter, QFileDialog::Options options)
{
    DialogChoice choice(options);
    if (!choice.proxied())
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
    QStringList paths;
    for (const QUrl& url : QFileDialog::getOpenFileUrls(parent, caption, QUrl::fromLocalFile(dir), filter, selectedFilter, options))
        paths.append(url.toLocalFile());
    return paths;
}

QStringList GFileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const GFileTypeList& types,
                                          bool allFiles, bool allKnown, QFileDialog::Options options)
{
    return getOpenFileNames(parent, caption, dir, buildFilter(types, allFiles, allKnown), nullptr, options);
}

QString GFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, GFileTypeList types,
                                     bool allFiles, bool allKnown, QFileDialog::Options options)
{
    const QString filter = buildFilter(types, allFiles, allKnown);
    QString suffix;
    // The first extension added decides the suffix: ".fbx" gives "fbx". An empty type list leaves
    // the suffix empty, and runSaveDialog then sets none.
    if (!types.extensions().isEmpty()) {
        suffix = types.extensions().constFirst();
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
    }
    QString chosen;
    {
        DialogChoice choice(options);
        // Needs no proxied() branch, as DialogChoice has already put DontUseNativeDialog into the
        // options when it is wanted.
        chosen = runSaveDialog(parent, caption, dir, filter, suffix, options);
    }
    callAfterDialogHook(!chosen.isEmpty());
    return chosen;
}

QStringList GFileDialog::shellIconOverlayHandlers()
{
    // The provider is asked again on each call, so a change in its answer takes effect with the
    // next dialog.
    return overlayHandlerProvider() ? overlayHandlerProvider()() : QStringList();
}

void GFileDialog::setOverlayHandlerProvider(std::function<QStringList()> provider)
{
    overlayHandlerProvider() = std::move(provider);
}

bool GFileDialog::hasBlockingOverlayHandlers()
{
    // A case-sensitive substring is enough for a match, so "1DBRShellOverlay" blocks too. The
    // first match ends the search.
    for (const QString& name : shellIconOverlayHandlers()) {
        const QString trimmed = name.trimmed();
        if (trimmed.contains(QStringLiteral("DBRShellOverlay")) || trimmed.contains(QStringLiteral("DBARFileBackuped")))
            return true;
    }
    return false;
}

void GFileDialog::setAfterDialogHook(std::function<void(bool)> hook)
{
    // An empty function switches the notification off.
    afterDialogHook() = std::move(hook);
}
