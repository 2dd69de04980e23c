/*
 * Builds int descriptions, with or without an explicit range, and dispatches them to the visitor's
 * int overload.
 */
#include "PropertyDescriptionInt.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& displayName,
                                               const QString& toolTip)
    : PropertyDescriptionNumber<int>(name, displayName, toolTip)
{
}

// The 0 is the default value, and the range does not alter it: bounds of 1 and 10 still give a
// defaultValue() of 0.
PropertyDescriptionInt::PropertyDescriptionInt(const QString& name, const QString& displayName,
                                               const QString& toolTip, int minimum, int maximum)
    : PropertyDescriptionNumber<int>(name, displayName, toolTip, 0, minimum, maximum)
{
}

void PropertyDescriptionInt::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
