/*
 * Stores an unsigned int through PropertyT and sends visitors to their PropertyUnsignedInt
 * overload.
 */
#include "PropertyUnsignedInt.h"

#include "PropertyVisitor.h"

PropertyUnsignedInt::PropertyUnsignedInt(GProject* project, unsigned int value) : PropertyT<unsigned int>(project, value) {}

PropertyUnsignedInt::~PropertyUnsignedInt() = default;

void PropertyUnsignedInt::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
