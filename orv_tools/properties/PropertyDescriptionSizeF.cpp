/*
 * Builds a QSizeF description from its name, texts and default, and dispatches it to the visitor's
 * size overload.
 */
#include "PropertyDescriptionSizeF.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionSizeF::PropertyDescriptionSizeF(const QString& name, const QString& displayName, const QString& toolTip,
        const QSizeF& defaultValue)
    : PropertyDescriptionT<QSizeF>(name, displayName, toolTip, defaultValue)
{
}

void PropertyDescriptionSizeF::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
