/*
 * Keeps a fixed set of menu actions in step with the stored list of files. Adding, clearing and
 * changing the filter all run refresh() before they emit fileListRefreshed, so listeners find
 * names and actions already updated. The same action objects are refilled or hidden each time, so
 * a menu that received them once needs no rebuilding. A triggered action carries its path as data,
 * which leaves as loadFile.
 */
#include "GRecentFileProvider.h"

#include "GAction.h"
#include "WidgetHelpers.h"

#include <FileTools.h>
#include <GSettings.h>

#include <QFile>
#include <QFileInfo>
#include <QWidget>

GRecentFileProvider* GRecentFileProvider::instance()
{
    static auto* provider = new GRecentFileProvider;
    return provider;
}

GRecentFileProvider::GRecentFileProvider()
{
    // The actions must all exist before refresh(), which indexes the list up to maxEntries. They
    // start hidden because they have no file yet.
    for (int i = 0; i < maxEntries; ++i) {
        auto* action = new GAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &GRecentFileProvider::openRecentFile);
        m_actions.append(action);
    }
    refresh();
}

void GRecentFileProvider::addActionsToMenu(QWidget* menu)
{
    menu->addActions(m_actions);
}

void GRecentFileProvider::addRecentFile(const QString& path)
{
    // One spelling for both separators keeps "C:\a\b.txt" and "C:/a/b.txt" from being stored as
    // different paths.
    const QString normalized = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!matchesSuffixFilter(normalized))
        return;
    GSettings().addRecentFile(normalized);
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::clear()
{
    GSettings().clearRecentFileList();
    refresh();
    emit fileListRefreshed();
}

void GRecentFileProvider::setSuffixFilter(const QString& suffix)
{
    m_suffixFilter = suffix;
    refresh();
    emit fileListRefreshed();
}

QString GRecentFileProvider::mostRecentFile() const
{
    // The names decide, not the action: refresh() hides an unused action but leaves its old path
    // in the data.
    return m_names.isEmpty() ? QString() : m_actions.first()->data().toString();
}

void GRecentFileProvider::openRecentFile()
{
    // The path comes from the action that sent the signal. Called directly, without a sender, the
    // slot does nothing.
    if (auto* action = qobject_cast<GAction*>(sender()))
        emit loadFile(action->data().toString());
}

QStringList GRecentFileProvider::existingFiles(const QStringList& paths)
{
    QStringList existing;
    for (const QString& path : paths) {
        if (QFile::exists(path))
            existing.append(path);
    }
    return existing;
}

QStringList GRecentFileProvider::filterBySuffix(const QStringList& paths) const
{
    QStringList matching;
    for (const QString& path : paths) {
        if (matchesSuffixFilter(path))
            matching.append(path);
    }
    return matching;
}

bool GRecentFileProvider::matchesSuffixFilter(const QString& path) const
{
    // Only the part after the last dot counts: "a.tar.gz" passes the filter "gz" but not "tar.gz".
    return m_suffixFilter.isEmpty() || QFileInfo(path).suffix().compare(m_suffixFilter, Qt::CaseInsensitive) == 0;
}

// Entries of missing files stay stored: they come back when the file does.
void GRecentFileProvider::refresh()
{
    // The cut comes last, so missing or rejected files do not use up places that later entries
    // could fill.
    const QStringList paths = filterBySuffix(existingFiles(GSettings().recentFileList())).mid(0, maxEntries);
    m_names = FileTools::uniqueFileNames(paths);
    for (int i = 0; i < maxEntries; ++i) {
        QAction* action = m_actions[i];
        // Names, paths and actions share the index i. With two paths, actions 0 and 1 are shown
        // and 2 to 4 are hidden.
        if (i < paths.size()) {
            // File names are shown as they are: an "&" is no mnemonic, markup is no markup.
            action->setText(QString(m_names[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setData(paths[i]);
            action->setToolTip(plainToolTip(paths[i]));
            action->setVisible(true);
        } else {
            action->setVisible(false);
            action->setText(QString());
        }
    }
}
