#pragma once

#include "PropertyStruct.h"

#include <QList>
#include <QMap>

class PropertyDescription;

// The struct that owns its members and keeps them in the order in which they were added.
class PropertyStructDynamic : public PropertyStruct
{
public:
    // One member per description, in list order. When a member cannot be made the members made
    // so far are deleted and the error passes on.
    PropertyStructDynamic(GProject* project, const QList<PropertyDescription*>& descriptions);
    ~PropertyStructDynamic() override;

    QStringList propertyNames() const override { return m_names; }
    Property* property(const QString& name) const override { return m_properties.value(name); }
    void forEachProperty(const MemberCallback& callback) const override;

    // Takes ownership on success only: a refused property stays with the caller.
    Property* addProperty(const QString& name, Property* property);

    template <typename T>
    T* addProperty(const QString& name, T* property)
    {
        addProperty(name, static_cast<Property*>(property));
        return property;
    }

private:
    void deleteMembers();

    QStringList m_names;
    QMap<QString, Property*> m_properties;
};
