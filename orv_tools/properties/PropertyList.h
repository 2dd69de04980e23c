#pragma once

#include "Property.h"

#include <QList>
#include <QSharedPointer>

// An ordered list of property items held by shared pointers; the list is the parent of its
// items. A sorted list inserts each item behind every item that is not greater than it.
// Edits with an undo text go through the project's undo stack and never merge; a list without
// project applies them at once. Indexes out of range throw Error.
class PropertyList : public Property
{
public:
    using Items = QList<QSharedPointer<Property>>;

    PropertyList(GProject* project, bool sorted, const QString& itemTag);
    ~PropertyList() override;

    void accept(PropertyVisitor& visitor) override;
    // Item by item in order; a list holding an item that is not comparable equals nothing.
    bool valueEquals(const Property& other) const override;

    // A raw item must not be owned by a shared pointer yet; the list takes it over.
    virtual void append(Property* item, const QString& undoText);
    virtual void appendShared(QSharedPointer<Property> item, const QString& undoText);
    virtual void appendNoUndo(Property* item);
    virtual void appendSharedNoUndo(QSharedPointer<Property> item);
    virtual void removeAt(int index, const QString& undoText);
    // Removes every entry holding the item.
    virtual void remove(Property* item, const QString& undoText);
    virtual void removeAtNoUndo(int index);
    virtual void clear(const QString& undoText);
    // The element tag under which the item is written.
    virtual QString itemTagFor(const Property* item) const;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Property* at(int index) const;
    QSharedPointer<Property> sharedAt(int index) const;
    Items items() const { return m_items; }
    const QString& itemTag() const { return m_itemTag; }
    bool isSorted() const { return m_sorted; }
    // By toString, exactly; null when absent. A sorted list answers the first of equal items.
    Property* find(const QString& text) const;

    // Replaces the items without undo and without sorting them.
    void setItems(const Items& items);
    void replaceItems(const Items& items, const QString& undoText);
    void sort();

protected:
    void sortItems(Items& items) const;

private:
    void insertItem(Items& items, const QSharedPointer<Property>& item) const;
    void changeItems(const Items& items, const QString& undoText);
    void checkIndex(int index) const;

    bool m_sorted;
    QString m_itemTag;
    Items m_items;
};
