/*
 * Passes the initial value to PropertyT and leads visitors to the PropertyInt overload.
 */
#include "PropertyInt.h"

#include "PropertyVisitor.h"

PropertyInt::PropertyInt(GProject* project, const int& value) : PropertyT<int>(project, value) {}

PropertyInt::~PropertyInt() = default;

void PropertyInt::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
