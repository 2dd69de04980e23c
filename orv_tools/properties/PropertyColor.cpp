/*
 * Passes the colour on to PropertyT<QColor> and sends visitors to the overload for PropertyColor.
 */
#include "PropertyColor.h"

#include "PropertyVisitor.h"

PropertyColor::PropertyColor(GProject* project, const QColor& value) : PropertyT<QColor>(project, value) {}

PropertyColor::~PropertyColor() = default;

void PropertyColor::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
