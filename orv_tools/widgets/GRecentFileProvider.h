#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QAction;
class QWidget;

// The recently used documents as five actions that every document window shows in its
// "Open recent" menu. The list itself lives in the setting "recentFileList" (newest first,
// at most five); the provider shows the entries whose files exist and pass the suffix
// filter, named by the shortest tails that tell them apart. GUI thread only.
class GRecentFileProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxEntries = 5;

    // Created on first use, never destroyed.
    static GRecentFileProvider* instance();

    void addActionsToMenu(QWidget* menu);
    // Backslashes become slashes; a path the suffix filter rejects is not stored.
    void addRecentFile(const QString& path);
    void clear();
    // Without dot, compared ignoring case; empty lets every file pass.
    void setSuffixFilter(const QString& suffix);

    // Empty when no entry is shown.
    QString mostRecentFile() const;
    // All five, shown or hidden.
    QList<QAction*> actions() const { return m_actions; }
    // The display names of the shown entries; entry i belongs to action i.
    QStringList recentFiles() const { return m_names; }

    static QStringList existingFiles(const QStringList& paths);
    QStringList filterBySuffix(const QStringList& paths) const;
    bool matchesSuffixFilter(const QString& path) const;

signals:
    void loadFile(const QString& fileName);
    void fileListRefreshed();

public slots:
    void openRecentFile();

private:
    GRecentFileProvider();
    void refresh();

    QStringList m_names;
    QList<QAction*> m_actions;
    QString m_suffixFilter;
};
