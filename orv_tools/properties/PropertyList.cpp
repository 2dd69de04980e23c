/*
 * Keeps an ordered list of shared items and their parent links in step. Edits with an undo text
 * change a copy of the items and hand it to changeItems, which pushes an undo command built on
 * setItems or, without a project, calls setItems directly. The NoUndo methods change m_items in
 * place and update the parent themselves. Order in a sorted list rests on isLessThan, asked of one
 * item with the text of the other.
 */
#include "PropertyList.h"

#include "GProject.h"
#include "GenericUndoCommand.h"
#include "PropertyVisitor.h"

#include <Error.h>

#include <algorithm>

PropertyList::PropertyList(GProject* project, bool sorted, const QString& itemTag)
    : Property(project), m_sorted(sorted), m_itemTag(itemTag)
{
}

PropertyList::~PropertyList()
{
    // Items can outlive the list through other shared pointers, so none may keep it as parent.
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
}

void PropertyList::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

bool PropertyList::valueEquals(const Property& other) const
{
    const auto* otherList = dynamic_cast<const PropertyList*>(&other);
    // Only the items count: two lists with different tags or sort settings can still be equal.
    if (!otherList || otherList->count() != count())
        return false;
    for (int i = 0; i < count(); ++i) {
        const Property* item = m_items.at(i).data();
        if (!item->isComparable() || !item->valueEquals(*otherList->m_items.at(i)))
            return false;
    }
    return true;
}

void PropertyList::append(Property* item, const QString& undoText)
{
    appendShared(QSharedPointer<Property>(item), undoText);
}

void PropertyList::appendShared(QSharedPointer<Property> item, const QString& undoText)
{
    // The edit is made on a copy, because changeItems still needs m_items as the old state.
    Items items = m_items;
    insertItem(items, item);
    changeItems(items, undoText);
}

void PropertyList::appendNoUndo(Property* item)
{
    appendSharedNoUndo(QSharedPointer<Property>(item));
}

void PropertyList::appendSharedNoUndo(QSharedPointer<Property> item)
{
    insertItem(m_items, item);
    item->setParent(this);
    changed();
}

void PropertyList::removeAt(int index, const QString& undoText)
{
    // QList does not itself handle a bad index, so the check has to come before the removal.
    checkIndex(index);
    Items items = m_items;
    items.removeAt(index);
    changeItems(items, undoText);
}

void PropertyList::remove(Property* item, const QString& undoText)
{
    Items items = m_items;
    // Entries are matched by address, not by value: an equal but separate item stays.
    items.removeIf([item](const QSharedPointer<Property>& entry) { return entry.data() == item; });
    changeItems(items, undoText);
}

void PropertyList::removeAtNoUndo(int index)
{
    checkIndex(index);
    // The list's reference goes only after the observers were told.
    const QSharedPointer<Property> item = m_items.takeAt(index);
    item->setParent(nullptr);
    changed();
}

void PropertyList::clear(const QString& undoText)
{
    changeItems(Items(), undoText);
}

QString PropertyList::itemTagFor(const Property*) const
{
    return m_itemTag;
}

Property* PropertyList::at(int index) const
{
    return sharedAt(index).data();
}

QSharedPointer<Property> PropertyList::sharedAt(int index) const
{
    checkIndex(index);
    return m_items.at(index);
}

Property* PropertyList::find(const QString& text) const
{
    if (m_sorted) {
        // The binary search gives the first entry not less than the text, which may be a greater
        // one, hence the comparison after it: in a, c, d a search for b lands on c and answers
        // null. It relies on the items being in order, which setItems and replaceItems leave to
        // their callers.
        const auto it = std::lower_bound(
            m_items.cbegin(), m_items.cend(), text,
            [](const QSharedPointer<Property>& entry, const QString& value) { return entry->isLessThan(value); });
        return it != m_items.cend() && (*it)->toString() == text ? it->data() : nullptr;
    }
    for (const QSharedPointer<Property>& entry : m_items) {
        if (entry->toString() == text)
            return entry.data();
    }
    return nullptr;
}

void PropertyList::setItems(const Items& items)
{
    // Removed items stay alive until the observers were told.
    const Items previous = m_items;
    // Old parents are cleared before new ones are set; the other way round, an item present in
    // both lists would end without a parent.
    for (const QSharedPointer<Property>& item : previous)
        item->setParent(nullptr);
    m_items = items;
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(this);
    changed();
}

void PropertyList::replaceItems(const Items& items, const QString& undoText)
{
    changeItems(items, undoText);
}

void PropertyList::sort()
{
    Items items = m_items;
    sortItems(items);
    changeItems(items, QStringLiteral("sort list"));
}

void PropertyList::sortItems(Items& items) const
{
    // std::sort is not stable, so items that compare equal may change places.
    std::sort(items.begin(), items.end(), [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
        return a->isLessThan(b->toString());
    });
}

void PropertyList::insertItem(Items& items, const QSharedPointer<Property>& item) const
{
    // An item not less than the last one belongs at the end, which spares the search when items
    // arrive in order.
    if (!m_sorted || items.isEmpty() || !item->isLessThan(items.last()->toString())) {
        items.append(item);
        return;
    }
    // The upper bound lies behind equal entries: a new b goes into a, b, c at index 2, after the b
    // already there.
    const auto position = std::upper_bound(
        items.begin(), items.end(), item,
        [](const QSharedPointer<Property>& value, const QSharedPointer<Property>& entry) {
            return value->isLessThan(entry->toString());
        });
    items.insert(position, item);
}

void PropertyList::changeItems(const Items& items, const QString& undoText)
{
    if (!project()) {
        // The comparison is between pointers, so putting back the very same items in the same
        // order reports no change.
        if (items != m_items)
            setItems(items);
        return;
    }
    pushUndoCommand(project()->undoStack(), this, &PropertyList::setItems, m_items, items, undoText, false, true);
}

void PropertyList::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw Error(QStringLiteral("index %1 is out of range in list '%2' of %3 items")
                        .arg(index)
                        .arg(m_itemTag)
                        .arg(count()));
}
