/*
 * Builds a QString description from its name, texts and default, and dispatches it to the
 * visitor's string overload.
 */
#include "PropertyDescriptionString.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionString::PropertyDescriptionString(const QString& name, const QString& displayName, const QString& toolTip,
        const QString& defaultValue)
    : PropertyDescriptionT<QString>(name, displayName, toolTip, defaultValue)
{
}

void PropertyDescriptionString::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
