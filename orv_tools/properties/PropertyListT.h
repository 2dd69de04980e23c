/*
 * Narrows a PropertyList to one item class, checked at run time. The adding methods override the
 * base ones and test the item before passing it on, while at, sharedAt, find and setItems merely
 * hide theirs. Calls through a PropertyList reference thus reach the untyped versions, and its
 * setItems or replaceItems can bring in other classes; sharedAt therefore tests the type again.
 */
#pragma once

#include "PropertyList.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>

// A list whose items are all of the property class T.
template <typename T>
class PropertyListT : public PropertyList
{
public:
    using PropertyList::PropertyList;

    // A refused raw item stays with the caller.
    void append(Property* item, const QString& undoText) override
    {
        // Tested before the base wraps the item in a shared pointer, since a throw after that
        // would delete it.
        checkType(item);
        PropertyList::append(item, undoText);
    }
    void appendShared(QSharedPointer<Property> item, const QString& undoText) override
    {
        checkType(item.data());
        PropertyList::appendShared(item, undoText);
    }
    void appendNoUndo(Property* item) override
    {
        checkType(item);
        PropertyList::appendNoUndo(item);
    }
    void appendSharedNoUndo(QSharedPointer<Property> item) override
    {
        checkType(item.data());
        PropertyList::appendSharedNoUndo(item);
    }

    T* at(int index) const { return sharedAt(index).data(); }
    QSharedPointer<T> sharedAt(int index) const
    {
        QSharedPointer<T> item = PropertyList::sharedAt(index).template dynamicCast<T>();
        if (!item)
            throw ErrorTypeConflict(
                QCoreApplication::translate("PropertyList", "element at index %1 in list (expected item tag '%2') has wrong type")
                    .arg(index)
                    .arg(itemTag()));
        return item;
    }
    // An entry of another class answers null here, whereas at throws for it.
    T* find(const QString& text) const { return dynamic_cast<T*>(PropertyList::find(text)); }

    // Without undo; a sorted list sorts the given items first.
    void setItems(const QList<QSharedPointer<T>>& items)
    {
        Items converted(items.cbegin(), items.cend());
        if (isSorted())
            sortItems(converted);
        PropertyList::setItems(converted);
    }

protected:
    void checkType(const Property* item) const
    {
        // The cast also fails for a null item, which is refused as a wrong type.
        if (!dynamic_cast<const T*>(item))
            throw ErrorTypeConflict(
                QCoreApplication::translate("PropertyList", "cannot add property to list (expected item tag '%1'): wrong type")
                    .arg(itemTag()));
    }
};
