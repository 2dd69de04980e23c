#pragma once

#include <QList>
#include <QVariant>

class Property;
class PropertyTreeViewItem;

// Tells a PropertyTreeViewModel which child properties a node has and how its row looks.
// A child that is a PropertyList stands for its entries: the list gets no row, each entry does,
// and those rows follow the list's changes. children() is asked once per item, when it is built.
class PropertyTreeViewContent
{
public:
    virtual ~PropertyTreeViewContent() = default;

    virtual QList<Property*> children(Property* property) = 0;
    virtual QVariant data(Property* property, int role) = 0;
    // Called before the item's children are asked for; the item is not yet among its parent's rows.
    virtual void itemCreated(Property* property, PropertyTreeViewItem* item);
    virtual bool isEditable(Property* property);
};
