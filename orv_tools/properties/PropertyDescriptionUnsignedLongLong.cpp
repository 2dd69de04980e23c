/*
 * Builds a quint64 description, which carries a default but no range, and dispatches it to the
 * visitor's quint64 overload.
 */
#include "PropertyDescriptionUnsignedLongLong.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionUnsignedLongLong::PropertyDescriptionUnsignedLongLong(const QString& name, const QString& displayName, const QString& toolTip,
        const quint64& defaultValue)
    : PropertyDescriptionT<quint64>(name, displayName, toolTip, defaultValue)
{
}

void PropertyDescriptionUnsignedLongLong::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
