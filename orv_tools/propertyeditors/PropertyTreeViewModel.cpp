/*
 * Presents the item tree to Qt views, with each index carrying its item as internal pointer. The
 * root item has no row: an invalid index stands for it, and its children are the top-level rows.
 * Items enter and leave a lookup by property as they are built and deleted, and announce row
 * changes through the begin and end calls here. Typed names wait in a queue until submit() emits
 * them.
 */
#include "PropertyTreeViewModel.h"

#include "Property.h"
#include "PropertyTreeViewItem.h"

PropertyTreeViewModel::PropertyTreeViewModel(PropertyTreeViewContent* viewContent)
    : QAbstractItemModel(nullptr), content(viewContent)
{
}

PropertyTreeViewModel::~PropertyTreeViewModel()
{
    // The items leave the lookup one by one while they are deleted.
    root.reset();
}

void PropertyTreeViewModel::setRoot(Property* property)
{
    // Views may hold indexes into a tree being replaced: that takes a reset. The first tree
    // comes before any view and needs none.
    const bool replacing = root != nullptr;
    if (replacing)
        beginResetModel();
    // The new tree is complete before the old one goes, so for a while both are registered. Each
    // old item then removes just its own entry.
    auto tree = std::make_unique<PropertyTreeViewItem>(this, nullptr, property, content);
    std::swap(root, tree);
    tree.reset();
    if (replacing)
        endResetModel();
}

PropertyTreeViewItem* PropertyTreeViewModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<PropertyTreeViewItem*>(index.internalPointer()) : nullptr;
}

QModelIndex PropertyTreeViewModel::index(int row, int column, const QModelIndex& parent) const
{
    const PropertyTreeViewItem* parentItem = parent.isValid() ? itemOf(parent) : root.get();
    if (!parentItem)
        return QModelIndex();
    PropertyTreeViewItem* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex PropertyTreeViewModel::parent(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    PropertyTreeViewItem* parentItem = item ? item->parentItem() : nullptr;
    // A parent without a parent of its own is a root, even one that setRoot has already swapped
    // out, and is reported as an invalid index.
    if (!parentItem || parentItem == root.get() || !parentItem->parentItem())
        return QModelIndex();
    return createIndex(parentItem->parentItem()->rowOf(parentItem), 0, parentItem);
}

int PropertyTreeViewModel::rowCount(const QModelIndex& parent) const
{
    if (!root)
        return 0;
    const PropertyTreeViewItem* item = parent.isValid() ? itemOf(parent) : root.get();
    return item ? item->childCount() : 0;
}

int PropertyTreeViewModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PropertyTreeViewModel::data(const QModelIndex& index, int role) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    return item ? item->data(role) : QVariant();
}

bool PropertyTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!itemOf(index))
        return false;
    // A persistent index follows its row through moves and insertions until submit(), and turns
    // invalid if the row is removed.
    pendingRenames.append({QPersistentModelIndex(index), value.toString()});
    return true;
}

Qt::ItemFlags PropertyTreeViewModel::flags(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (item->isEditable())
        result |= Qt::ItemIsEditable;
    return result;
}

bool PropertyTreeViewModel::submit()
{
    while (!pendingRenames.isEmpty()) {
        // Taken off the queue before the signal, so a receiver that calls submit() again does not
        // emit the same rename twice.
        const auto [index, name] = pendingRenames.takeFirst();
        // Checked at this late point because the receiver of an earlier rename may have removed
        // the row.
        const PropertyTreeViewItem* item = index.isValid() ? itemOf(index) : nullptr;
        if (item && item->property() && item->property()->parent())
            emit rename(item->property(), name);
    }
    return QAbstractItemModel::submit();
}

QModelIndex PropertyTreeViewModel::indexOf(Property* property) const
{
    const auto it = items.constFind(property);
    // last() needs a non-empty list, which unregisterItem ensures by erasing an entry when its
    // last item leaves. A property shown only by the root gives an invalid index.
    return it == items.cend() ? QModelIndex() : it->last()->index();
}

Property* PropertyTreeViewModel::propertyAt(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    return item ? item->property() : nullptr;
}

void PropertyTreeViewModel::registerItem(Property* property, PropertyTreeViewItem* item)
{
    items[property].append(item);
}

void PropertyTreeViewModel::unregisterItem(PropertyTreeViewItem* item)
{
    // Only this item's own entry goes: another item may still show the property.
    const auto it = items.find(item->property());
    if (it == items.end())
        return;
    it->removeOne(item);
    if (it->isEmpty())
        items.erase(it);
}

void PropertyTreeViewModel::beginInsertItems(PropertyTreeViewItem* item, int first, int last)
{
    // For the root the index is invalid, which Qt reads as the top level.
    beginInsertRows(item->index(), first, last);
}

void PropertyTreeViewModel::endInsertItems()
{
    endInsertRows();
}

void PropertyTreeViewModel::beginRemoveItems(PropertyTreeViewItem* item, int first, int last)
{
    beginRemoveRows(item->index(), first, last);
}

void PropertyTreeViewModel::endRemoveItems()
{
    endRemoveRows();
}

void PropertyTreeViewModel::beginMoveItem(PropertyTreeViewItem* item, int from, int destination)
{
    const QModelIndex parent = item->index();
    // Qt refuses a destination equal to from or from + 1, as the row would stay in place. For row
    // 2, destinations 2 and 3 are ruled out.
    beginMoveRows(parent, from, from, parent, destination);
}

void PropertyTreeViewModel::endMoveItem()
{
    endMoveRows();
}

void PropertyTreeViewModel::itemChanged(PropertyTreeViewItem* item)
{
    // The root stands for no row: there is nothing a view could repaint.
    const QModelIndex index = item->index();
    // The empty role list tells views that any role may have changed.
    if (index.isValid())
        emit dataChanged(index, index, {});
}
