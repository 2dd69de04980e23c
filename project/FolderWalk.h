#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A breadth-first walk over folders in which every real folder (by canonical path) is visited
// once: links that lead back to a folder already seen, or a folder queued twice, end there.
class FolderWalk
{
public:
    explicit FolderWalk(const QStringList& start);

    // The next folder not yet visited, or a null string at the end.
    QString next();
    // Queues the sub-folders of a folder (links included), unsorted.
    void enqueueSubfolders(const QString& folder, bool includeHidden = false);

    // The sub-folders of a folder whose names match one of the patterns, ignoring case.
    static QStringList subfolders(const QString& folder, const QStringList& patterns = {}, bool includeHidden = false);

private:
    QStringList m_queue;
    qsizetype m_head = 0;
    QSet<QString> m_visited;
};
