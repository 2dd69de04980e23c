/*
 * Hands the texts and the default colour to PropertyDescriptionT<QColor> and sends visitors to the
 * overload for PropertyDescriptionColor.
 */
#include "PropertyDescriptionColor.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionColor::PropertyDescriptionColor(const QString& name, const QString& displayName, const QString& toolTip,
        const QColor& defaultValue)
    : PropertyDescriptionT<QColor>(name, displayName, toolTip, defaultValue)
{
}

void PropertyDescriptionColor::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
