/*
 * Builds and owns the members of a struct, passing each description to a factory that calls back
 * into addProperty. The name list holds the order and the map serves lookups, so both must change
 * together.
 */
#include "PropertyStructDynamic.h"

#include "PropertyDescription.h"
#include "PropertyStructFactory.h"
#include "TypeName.h"

#include <ErrorAlreadyExists.h>
#include <ErrorDoesNotExist.h>

#include <typeinfo>

PropertyStructDynamic::PropertyStructDynamic(GProject* project, const QList<PropertyDescription*>& descriptions)
    : PropertyStruct(project)
{
    try {
        PropertyStructFactory factory(project, this);
        for (PropertyDescription* description : descriptions)
            description->accept(factory);
    } catch (...) {
        // The destructor doesn't run for an object whose constructor throws, so the members are
        // freed here.
        deleteMembers();
        throw;
    }
}

PropertyStructDynamic::~PropertyStructDynamic()
{
    deleteMembers();
}

void PropertyStructDynamic::deleteMembers()
{
    for (Property* member : std::as_const(m_properties)) {
        member->setParent(nullptr);
        delete member;
    }
    m_properties.clear();
    m_names.clear();
}

void PropertyStructDynamic::forEachProperty(const MemberCallback& callback) const
{
    // Walks a copy, so a callback that adds members doesn't disturb the loop.
    const QStringList names = m_names;
    for (const QString& name : names) {
        Property* member = property(name);
        if (!member)
            throw ErrorDoesNotExist(
                QCoreApplication::translate("QObject", "requested undefined property '%1'").arg(name));
        callback(name, member);
    }
}

Property* PropertyStructDynamic::addProperty(const QString& name, Property* property)
{
    // Checked before either container changes, so a refused property leaves the struct as it was.
    if (m_properties.contains(name))
        throw ErrorAlreadyExists(QCoreApplication::translate("QObject", "property '%1' already exists in struct '%2'")
                                     .arg(name, typeName(typeid(*this))));
    // The map sorts by name: adding "b" then "a" is remembered as b, a only here.
    m_names.append(name);
    m_properties.insert(name, property);
    property->setParent(this);
    return property;
}
