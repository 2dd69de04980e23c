#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

// Lets a widget take files dropped from the file manager: the widget forwards its drag-enter,
// drag-move and drop events and receives filesDropped about 10 ms after a drop, outside the
// drop handler. Refuses every drag while a modal window other than the target's own is open.
class DragDropHelper : public QObject
{
    Q_OBJECT

public:
    enum Mode { ExistingPaths = 0, FoldersOnly = 1, FilesByExtension = 2 };

    // Files whose names end in "." and one of the extensions, ignoring case; an empty list
    // takes every existing file.
    DragDropHelper(QWidget* target, const QStringList& extensions);
    DragDropHelper(QWidget* target, int mode);

    void dragEnterEvent(QDragEnterEvent* event);
    // The decision of the drag enter stands while the drag moves.
    void dragMoveEvent(QDragMoveEvent* event);
    void dropEvent(QDropEvent* event);

signals:
    // The paths the drag carried when it was dropped, in the drag's order.
    void filesDropped(QStringList files);

private:
    bool accepts(const QString& path) const;

    QWidget* m_target;
    int m_mode;
    QRegularExpression m_pattern;
    QStringList m_files;
};
