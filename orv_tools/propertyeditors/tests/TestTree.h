#pragma once

#include "PropertyList.h"
#include "PropertyTreeViewContent.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>

// A property tree for the tree model's tests: named nodes (plain strings) whose children the
// test wires by hand, and lists that own their entries.
class TestTree : public PropertyTreeViewContent
{
public:
    Property* node(const QString& name);
    PropertyList* list(const QString& name);
    // An entry for a list: owned by the list once added.
    QSharedPointer<Property> entry(const QString& name);
    void setChildren(Property* parent, const QList<Property*>& children) { m_children[parent] = children; }
    QString nameOf(const Property* property) const { return m_names.value(property); }

    QList<Property*> children(Property* property) override { return m_children.value(property); }
    QVariant data(Property* property, int role) override;
    void itemCreated(Property* property, PropertyTreeViewItem* item) override;
    bool isEditable(Property* property) override { return m_editable.contains(property); }

    void setEditable(Property* property) { m_editable.append(property); }
    // Whether any item was asked for a valid index while it was being built.
    bool indexValidDuringConstruction = false;

private:
    QList<std::shared_ptr<Property>> m_owned;
    QHash<const Property*, QString> m_names;
    QHash<Property*, QList<Property*>> m_children;
    QList<Property*> m_editable;
};
