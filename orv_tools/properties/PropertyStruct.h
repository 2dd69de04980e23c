#pragma once

#include "Property.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>
#include <QStringList>

#include <functional>

// A property whose value is a set of named members in a fixed order.
class PropertyStruct : public Property
{
public:
    using MemberCallback = std::function<void(const QString& name, Property* member)>;

    explicit PropertyStruct(GProject* project);
    ~PropertyStruct() override;

    void accept(PropertyVisitor& visitor) override;
    // Member-wise, in any member order; a member that is not comparable makes the structs differ.
    bool valueEquals(const Property& other) const override;

    virtual QStringList propertyNames() const = 0;
    virtual Property* property(const QString& name) const = 0;
    virtual void forEachProperty(const MemberCallback& callback) const = 0;

    Property* get(const QString& name) const;

    template <typename T>
    T* get(const QString& name) const
    {
        T* typed = dynamic_cast<T*>(get(name));
        if (!typed)
            throw ErrorTypeConflict(
                QCoreApplication::translate("QObject", "requested property '%1' has wrong type").arg(name));
        return typed;
    }
};
