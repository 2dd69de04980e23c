/*
 * Describes a flag that starts with false as its default, as the constructor takes none, and sends
 * visitors to the overload for PropertyDescriptionBool.
 */
#include "PropertyDescriptionBool.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionBool::PropertyDescriptionBool(const QString& name, const QString& displayName,
                                                 const QString& toolTip)
    : PropertyDescriptionT<bool>(name, displayName, toolTip, false)
{
}

void PropertyDescriptionBool::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
