#pragma once

#include <DragDropHelper.h>
#include <Project.h>
#include <Scene.h>

#include <QItemSelection>
#include <QSet>
#include <QSharedPointer>
#include <QTreeView>

#include <memory>

class CustomSortFilterProxyModel;
class FileTreeModel;
class ItemSelectionModel;
class Property;

// The project's model files with their materials and meshes. Its selection and the project's
// selection follow each other; files dropped on it come out of filesDropped; while there are
// no model files it shows a hint to drop some.
class FileTreeView : public QTreeView
{
    Q_OBJECT

public:
    FileTreeView(QWidget* parent, ItemSelectionModel* selection);
    ~FileTreeView() override;

    // Expands the property's row and scrolls it into view.
    void expandAndScrollTo(Property* property);
    // Null before the first project.
    FileTreeModel* fileTreeModel() const { return m_model.get(); }

signals:
    void filesDropped(QStringList filePaths);

public slots:
    void projectChanged(ProjectPtr project);

private slots:
    void uiSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void modelSelectionChanged(QSet<Property*> oldSelection, QSet<Property*> newSelection);
    void onCustomContextMenu(const QPoint& point);
    // A diagnostic export of every UV shape as an image; reachable only by name.
    void extractImages(Scene* scene);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ProjectPtr m_project;
    std::unique_ptr<FileTreeModel> m_model;
    ItemSelectionModel* m_selection;
    DragDropHelper m_dropHelper;
    CustomSortFilterProxyModel* m_proxy;
};
