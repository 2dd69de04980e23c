#pragma once

#include "Property.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>

#include <memory>

class PropertyTreeViewItem;
class PropertyTreeViewContent;

// A one-column item model over a tree of properties. The content decides which children
// a node has and what its row shows; the items follow the property lists among the children
// with minimal row notices. Renames typed into a view are not applied here: submit() hands
// them out as rename signals, oldest first. GUI thread only.
class PropertyTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The content is not owned and must outlive the model.
    explicit PropertyTreeViewModel(PropertyTreeViewContent* content);
    ~PropertyTreeViewModel() override;

    // The first call emits no model signal: make it before a view is attached. A later call
    // replaces the tree inside a model reset.
    void setRoot(Property* property);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Queues a rename for submit(); changes nothing and emits nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool submit() override;

    // The row of an item showing the property, preferring the one built last; invalid when
    // no item shows it.
    QModelIndex indexOf(Property* property) const;
    Property* propertyAt(const QModelIndex& index) const;

    // For the items.
    void registerItem(Property* property, PropertyTreeViewItem* item);
    void unregisterItem(PropertyTreeViewItem* item);
    void beginInsertItems(PropertyTreeViewItem* item, int first, int last);
    void endInsertItems();
    void beginRemoveItems(PropertyTreeViewItem* item, int first, int last);
    void endRemoveItems();
    void beginMoveItem(PropertyTreeViewItem* item, int from, int destination);
    void endMoveItem();
    void itemChanged(PropertyTreeViewItem* item);

signals:
    // Only for properties that have a parent; the receiver performs the rename and its undo.
    void rename(Property* property, const QString& name);

private:
    PropertyTreeViewItem* itemOf(const QModelIndex& index) const;

    std::unique_ptr<PropertyTreeViewItem> root;
    PropertyTreeViewContent* content;
    // Every item showing a property, in the order they registered.
    QHash<Property*, QList<PropertyTreeViewItem*>> items;
    QList<QPair<QPersistentModelIndex, QString>> pendingRenames;
};
