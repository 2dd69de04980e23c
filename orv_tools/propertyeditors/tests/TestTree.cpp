/*
 * Builds properties for tests and records each one's name by address, which is what the display
 * role later returns. Nodes and lists stay alive as long as the tree does, while an entry belongs
 * to whoever holds the returned pointer.
 */
#include "TestTree.h"

#include "PropertyString.h"
#include "PropertyTreeViewItem.h"

Property* TestTree::node(const QString& name)
{
    auto property = std::make_shared<PropertyString>(nullptr, name);
    m_owned.append(property);
    m_names.insert(property.get(), name);
    return property.get();
}

PropertyList* TestTree::list(const QString& name)
{
    auto property = std::make_shared<PropertyList>(nullptr, false, QStringLiteral("entry"));
    m_owned.append(property);
    m_names.insert(property.get(), name);
    return property.get();
}

QSharedPointer<Property> TestTree::entry(const QString& name)
{
    QSharedPointer<Property> property(new PropertyString(nullptr, name));
    m_names.insert(property.data(), name);
    return property;
}

QVariant TestTree::data(Property* property, int role)
{
    return role == Qt::DisplayRole ? QVariant(m_names.value(property)) : QVariant();
}

void TestTree::itemCreated(Property*, PropertyTreeViewItem* item)
{
    // Sticky: once one item has had a valid index here, later items cannot clear it.
    indexValidDuringConstruction = indexValidDuringConstruction || item->index().isValid();
}
