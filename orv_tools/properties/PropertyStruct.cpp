/*
 * Compares structs and fetches members through the virtual accessors of the subclass, as this
 * class stores no members itself.
 */
#include "PropertyStruct.h"

#include "PropertyVisitor.h"

#include <ErrorDoesNotExist.h>

#include <typeinfo>

PropertyStruct::PropertyStruct(GProject* project) : Property(project) {}

PropertyStruct::~PropertyStruct() = default;

void PropertyStruct::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

bool PropertyStruct::valueEquals(const Property& other) const
{
    const auto* otherStruct = dynamic_cast<const PropertyStruct*>(&other);
    // The exact classes must match: a subclass differs from its base even with equal members.
    if (!otherStruct || typeid(*otherStruct) != typeid(*this))
        return false;
    // Without the size test, a struct with member a would equal one with a and b.
    if (propertyNames().size() != otherStruct->propertyNames().size())
        return false;
    bool equal = true;
    // The walk can't be stopped early, so the flag skips the remaining members.
    forEachProperty([&](const QString& name, Property* member) {
        if (!equal)
            return;
        const Property* otherMember = otherStruct->property(name);
        equal = otherMember && member->isComparable() && member->valueEquals(*otherMember);
    });
    return equal;
}

Property* PropertyStruct::get(const QString& name) const
{
    Property* member = property(name);
    if (!member)
        throw ErrorDoesNotExist(QCoreApplication::translate("QObject", "requested undefined property '%1'").arg(name));
    return member;
}
