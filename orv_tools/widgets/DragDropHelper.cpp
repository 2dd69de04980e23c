/*
 * Filters the local paths of a drag once, when it enters, and hands the remaining ones to the
 * receiver shortly after the drop. The drag-enter step fills m_files, and the drop step relies on
 * that list without looking at the event's data again, so both events have to be forwarded. Which
 * paths remain depends on the mode fixed at construction.
 */
#include "DragDropHelper.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

constexpr int deliveryDelayMs = 10;

// For png and jpg the pattern is (.*\.png|.*\.jpg)$, each alternative with its own dot. Escaping
// keeps an extension such as c++ literal.
QRegularExpression extensionPattern(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return QRegularExpression();
    QStringList escaped;
    for (const QString& extension : extensions)
        escaped.append(QRegularExpression::escape(extension));
    return QRegularExpression(QStringLiteral("(.*\\.") + escaped.join(QStringLiteral("|.*\\.")) + QStringLiteral(")$"),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

DragDropHelper::DragDropHelper(QWidget* target, const QStringList& extensions)
    : m_target(target)
    , m_mode(FilesByExtension)
    , m_pattern(extensionPattern(extensions))
{
    m_target->setAcceptDrops(true);
}

// With FilesByExtension here the pattern stays empty, which matches every existing file.
DragDropHelper::DragDropHelper(QWidget* target, int mode)
    : m_target(target)
    , m_mode(mode)
{
    m_target->setAcceptDrops(true);
}

bool DragDropHelper::accepts(const QString& path) const
{
    // A URL that is not a local file gives an empty path and ends here.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    switch (m_mode) {
    case ExistingPaths:
        return info.exists();
    case FoldersOnly:
        return info.isDir();
    case FilesByExtension:
        return info.isFile() && m_pattern.match(path).hasMatch();
    default:
        return false;
    }
}

void DragDropHelper::dragEnterEvent(QDragEnterEvent* event)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_target->window())
        return;
    m_files.clear();
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (accepts(path))
            m_files.append(path);
    }
    if (m_files.isEmpty())
        return;
    // The mask leaves CopyAction, or IgnoreAction when the source offers no copy.
    event->setDropAction(Qt::DropAction(int(event->possibleActions() & Qt::CopyAction)));
    event->accept();
}

void DragDropHelper::dragMoveEvent(QDragMoveEvent*)
{
}

void DragDropHelper::dropEvent(QDropEvent* event)
{
    if (m_files.isEmpty())
        return;
    event->setDropAction(Qt::DropAction(int(event->possibleActions() & Qt::CopyAction)));
    event->accept();
    // A copy: a drag entering within the delay replaces m_files.
    const QStringList files = m_files;
    QTimer::singleShot(deliveryDelayMs, this, [this, files] { emit filesDropped(files); });
}
