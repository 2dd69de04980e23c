#pragma once

#include "Observer.h"

#include <QList>
#include <QModelIndex>
#include <QVariant>

class Property;
class PropertyList;
class PropertyTreeViewModel;
class PropertyTreeViewContent;

// One node of a PropertyTreeViewModel: stands for one property and owns the items of its
// children. Fixed children come first (group 0), then the entries of each child list in the
// order the content named the lists. The item watches those lists and reports exactly
// the rows that were inserted, removed or moved, keeping the items and subtrees of entries that
// stayed. Entries are compared by identity only; no property is read.
class PropertyTreeViewItem : public Observer
{
public:
    struct ChildGroups
    {
        // Group 0: fixed children; group k: the entries of lists[k - 1].
        QList<QList<PropertyTreeViewItem*>> groups = {QList<PropertyTreeViewItem*>()};
        QList<PropertyList*> lists;
        // The lists as observables, taken while they were alive: a list being destroyed is
        // recognised by address without touching it.
        QList<Observable*> listObservables;

        void addItem(Property* property, PropertyTreeViewItem* item);
        void addListGroup(PropertyList* list, const QList<PropertyTreeViewItem*>& items);
        void updateFromList(PropertyTreeViewModel* model, PropertyTreeViewItem* owner, PropertyList* list);
    };

    // Builds the whole subtree depth first; emits no model signal.
    PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parent, Property* property,
                         PropertyTreeViewContent* content);
    ~PropertyTreeViewItem() override;

    void observableChanged(Observable* observable) override;
    // A shown list that goes away takes its rows with it.
    void observableDestroyed(Observable* observable) override;

    Property* property() const { return m_property; }
    PropertyTreeViewItem* parentItem() const { return m_parent; }
    PropertyTreeViewContent* content() const { return m_content; }

    int childCount() const;
    // Null outside 0 to childCount() - 1.
    PropertyTreeViewItem* child(int row) const;
    // -1 when the item is not a child.
    int rowOf(const PropertyTreeViewItem* child) const;
    // Invalid for the root and for an item not (yet) among its parent's rows.
    QModelIndex index() const;
    QVariant data(int role) const;
    bool isEditable() const;

private:
    int groupBase(int group) const;
    void removeGroup(int group);

    PropertyTreeViewModel* m_model;
    PropertyTreeViewItem* m_parent;
    Property* m_property;
    ChildGroups m_childGroups;
    PropertyTreeViewContent* m_content;
};
