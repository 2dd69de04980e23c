/*
 * Dispatches an unsigned int description to the visitor's matching overload.
 */
#include "PropertyDescriptionUnsignedInt.h"

#include "PropertyDescriptionVisitor.h"

void PropertyDescriptionUnsignedInt::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
