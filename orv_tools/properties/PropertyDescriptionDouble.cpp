/*
 * Sends visitors to the overload for PropertyDescriptionDouble.
 */
#include "PropertyDescriptionDouble.h"

#include "PropertyDescriptionVisitor.h"

void PropertyDescriptionDouble::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
