/*
 * Keeps a tree of items in step with the property lists it shows. Construction builds a subtree,
 * watches each child list and registers the item with the model. When a list changes,
 * observableChanged compares its entries with the items of the matching group and turns the
 * difference into a single move, or into at most one removal and one insertion. Rows are counted
 * across all groups of an item, so a position within a group needs the group's base added before
 * it reaches the model. Each change to a group lies between the model's begin and end calls.
 */
#include "PropertyTreeViewItem.h"

#include "PropertyList.h"
#include "PropertyTreeViewModel.h"
#include "PropertyTreeViewContent.h"

namespace {

// True when every entry from first to last (inclusive) is the property of the item `offset`
// positions away.
bool matchesShifted(const QList<PropertyTreeViewItem*>& group, const PropertyList::Items& entries, int first, int last,
                    int offset)
{
    // The callers leave out the end that the shift would push past the list, so k + offset stays a
    // valid index.
    for (int k = first; k <= last; ++k) {
        if (entries.at(k).data() != group.at(k + offset)->property())
            return false;
    }
    return true;
}

// Positions within the group, as QList::move takes them. A negative from means that no single move
// explains the change.
struct Move
{
    int from = -1;
    int to = -1;
    bool up = false;
};

// One entry taken out and put back elsewhere, the others keeping their order. Upwards is
// tried first, so two swapped neighbours count as the later one moving up.
Move findSingleMove(const QList<PropertyTreeViewItem*>& group, const PropertyList::Items& entries)
{
    const int count = int(entries.size());
    if (group.size() != count || count < 2)
        return {};
    // Narrows the lists to the stretch where they differ. For items A B C D and entries A C D B,
    // first becomes 1 and last 3; B left position 1 for 3 while C and D shifted up, so the result
    // is from 1 to 3, downwards.
    int first = 0;
    while (first < count && entries.at(first).data() == group.at(first)->property())
        ++first;
    if (first == count)
        return {};
    // Needs no lower bound: the mismatch at first stops the loop at the latest.
    int last = count - 1;
    while (entries.at(last).data() == group.at(last)->property())
        --last;
    // A single differing position is a replaced entry, not a move.
    if (first == last)
        return {};
    if (group.at(last)->property() == entries.at(first).data() && matchesShifted(group, entries, first + 1, last, -1))
        return {last, first, true};
    if (group.at(first)->property() == entries.at(last).data() && matchesShifted(group, entries, first, last - 1, +1))
        return {first, last, false};
    return {};
}

} // namespace

void PropertyTreeViewItem::ChildGroups::addItem(Property*, PropertyTreeViewItem* item)
{
    groups.first().append(item);
}

void PropertyTreeViewItem::ChildGroups::addListGroup(PropertyList* list, const QList<PropertyTreeViewItem*>& items)
{
    groups.append(items);
    lists.append(list);
    listObservables.append(list);
}

void PropertyTreeViewItem::ChildGroups::updateFromList(PropertyTreeViewModel* model, PropertyTreeViewItem* owner, PropertyList* list)
{
    if (!list)
        return;
    // One copy of the entry pointers, so comparing stays a pointer comparison per entry.
    const PropertyList::Items entries = list->items();
    // Every group showing the list follows it, also when the content named it twice.
    for (int n = 0; n < lists.size(); ++n) {
        if (lists.at(n) != list)
            continue;
        QList<PropertyTreeViewItem*>& group = groups[n + 1];
        // Computed anew for each group, since an earlier group showing the same list may just have
        // changed its size.
        const int base = owner->groupBase(n + 1);
        const Move move = findSingleMove(group, entries);
        if (move.from >= 0) {
            // Qt wants the row before which the moved one lands, counted before the move. Going
            // down from 1 to 3 therefore needs destination 4, while going up from 3 to 1 needs 1.
            model->beginMoveItem(owner, base + move.from, base + move.to + (move.up ? 0 : 1));
            group.move(move.from, move.to);
            model->endMoveItem();
            continue;
        }
        const int size = int(group.size());
        const int count = int(entries.size());
        const int common = std::min(size, count);
        // Keeps the matching ends and replaces the middle. For items A B C D and entries A X D,
        // prefix and suffix are both 1, so rows 1 to 2 are removed and X is inserted at row 1.
        int prefix = 0;
        while (prefix < common && entries.at(prefix).data() == group.at(prefix)->property())
            ++prefix;
        int suffix = 0;
        // Stopping at common - prefix keeps an item from counting in both ends: going from A to A
        // A gives prefix 1 and suffix 0, and one row is inserted.
        while (suffix < common - prefix && entries.at(count - 1 - suffix).data() == group.at(size - 1 - suffix)->property())
            ++suffix;
        const int lastOld = size - suffix - 1;
        const int lastNew = count - suffix - 1;
        if (lastOld >= prefix) {
            model->beginRemoveItems(owner, base + prefix, base + lastOld);
            // The items leave the group before they are deleted, so the group holds no dangling
            // pointer during the deletion.
            const QList<PropertyTreeViewItem*> removed = group.mid(prefix, lastOld - prefix + 1);
            group.remove(prefix, lastOld - prefix + 1);
            qDeleteAll(removed);
            model->endRemoveItems();
        }
        if (lastNew >= prefix) {
            model->beginInsertItems(owner, base + prefix, base + lastNew);
            for (int j = prefix; j <= lastNew; ++j)
                group.insert(j, new PropertyTreeViewItem(model, owner, entries.at(j).data(), owner->content()));
            model->endInsertItems();
        }
    }
}

PropertyTreeViewItem::PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parent, Property* property,
                                           PropertyTreeViewContent* content)
    : m_model(model), m_parent(parent), m_property(property), m_content(content)
{
    try {
        m_content->itemCreated(property, this);
        const QList<Property*> children = m_content->children(property);
        for (Property* child : children) {
            if (auto* list = dynamic_cast<PropertyList*>(child)) {
                QList<PropertyTreeViewItem*> entries;
                m_childGroups.addListGroup(list, entries);
                // The group is filled in place, so the cleanup below finds the entries already
                // built when a later one throws.
                QList<PropertyTreeViewItem*>& group = m_childGroups.groups.last();
                for (int i = 0; i < list->count(); ++i)
                    group.append(new PropertyTreeViewItem(model, this, list->at(i), content));
                list->addObserver(this);
            } else {
                m_childGroups.addItem(child, new PropertyTreeViewItem(model, this, child, content));
            }
        }
    } catch (...) {
        // The destructor does not run for an unfinished item, so its children are deleted here.
        // The item itself is not registered yet and leaves nothing in the lookup.
        for (const QList<PropertyTreeViewItem*>& group : std::as_const(m_childGroups.groups))
            qDeleteAll(group);
        throw;
    }
    // Comes after the subtree is built, so descendants are registered before their ancestors.
    m_model->registerItem(property, this);
}

PropertyTreeViewItem::~PropertyTreeViewItem()
{
    m_model->unregisterItem(this);
    for (const QList<PropertyTreeViewItem*>& group : std::as_const(m_childGroups.groups))
        qDeleteAll(group);
}

void PropertyTreeViewItem::observableChanged(Observable* observable)
{
    m_childGroups.updateFromList(m_model, this, dynamic_cast<PropertyList*>(observable));
    m_model->itemChanged(this);
}

void PropertyTreeViewItem::observableDestroyed(Observable* observable)
{
    // Runs backwards because removeGroup takes entry n out of the lists, which would shift the
    // entries still to be checked.
    for (int n = int(m_childGroups.listObservables.size()) - 1; n >= 0; --n) {
        if (m_childGroups.listObservables.at(n) == observable)
            removeGroup(n + 1);
    }
}

void PropertyTreeViewItem::removeGroup(int group)
{
    const QList<PropertyTreeViewItem*> removed = m_childGroups.groups.at(group);
    // An empty group has no rows, and Qt's row notices cannot express an empty range.
    if (!removed.isEmpty()) {
        const int base = groupBase(group);
        m_model->beginRemoveItems(this, base, base + int(removed.size()) - 1);
        m_childGroups.groups[group].clear();
        qDeleteAll(removed);
        m_model->endRemoveItems();
    }
    m_childGroups.groups.removeAt(group);
    m_childGroups.lists.removeAt(group - 1);
    m_childGroups.listObservables.removeAt(group - 1);
}

// Sums the sizes of the groups before the given one. With sizes 2, 3 and 4, group 2 starts at row
// 5, and passing 3 gives the child count, 9.
int PropertyTreeViewItem::groupBase(int group) const
{
    int base = 0;
    for (int g = 0; g < group; ++g)
        base += int(m_childGroups.groups.at(g).size());
    return base;
}

int PropertyTreeViewItem::childCount() const
{
    return groupBase(int(m_childGroups.groups.size()));
}

PropertyTreeViewItem* PropertyTreeViewItem::child(int row) const
{
    if (row < 0)
        return nullptr;
    // With group sizes 2 and 3, row 4 becomes 2 after the first group and picks the last item of
    // the second. Empty groups are passed over.
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups.groups) {
        if (row < group.size())
            return group.at(row);
        row -= int(group.size());
    }
    return nullptr;
}

int PropertyTreeViewItem::rowOf(const PropertyTreeViewItem* child) const
{
    int base = 0;
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups.groups) {
        const qsizetype position = group.indexOf(child);
        if (position >= 0)
            return base + int(position);
        base += int(group.size());
    }
    return -1;
}

// Climbs to the root, looking up the row at each level, so the result reflects the current
// positions and nothing has to be updated when siblings move.
QModelIndex PropertyTreeViewItem::index() const
{
    if (!m_parent)
        return QModelIndex();
    const int row = m_parent->rowOf(this);
    return row < 0 ? QModelIndex() : m_model->index(row, 0, m_parent->index());
}

QVariant PropertyTreeViewItem::data(int role) const
{
    return m_content->data(m_property, role);
}

bool PropertyTreeViewItem::isEditable() const
{
    return m_content->isEditable(m_property);
}
