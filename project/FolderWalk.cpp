/*
 * Walks folders breadth-first from a queue of paths. The caller drives it: next() hands out a
 * folder, and its children are queued only if the caller passes it to enqueueSubfolders(), so a
 * branch can be left out.
 */
#include "FolderWalk.h"

#include <QDir>
#include <QFileInfo>

FolderWalk::FolderWalk(const QStringList& start)
    : m_queue(start)
{
}

QString FolderWalk::next()
{
    while (m_head < m_queue.size()) {
        const QString folder = m_queue.at(m_head++);
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // The canonical path is empty for a folder that does not exist, such as a dangling link.
        if (canonical.isEmpty() || m_visited.contains(canonical))
            continue;
        m_visited.insert(canonical);
        // The path as queued, not the canonical one, so children found through a link keep the
        // link in their paths.
        return folder;
    }
    return QString();
}

void FolderWalk::enqueueSubfolders(const QString& folder, bool includeHidden)
{
    m_queue.append(subfolders(folder, {}, includeHidden));
}

QStringList FolderWalk::subfolders(const QString& folder, const QStringList& patterns, bool includeHidden)
{
    const QDir dir(folder);
    const QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | (includeHidden ? QDir::Hidden : QDir::Filters());
    const QStringList names = dir.entryList(patterns, filters, QDir::Unsorted);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}
