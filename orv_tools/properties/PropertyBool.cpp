/*
 * Passes the flag on to PropertyT<bool> and sends visitors to the overload for PropertyBool.
 */
#include "PropertyBool.h"

#include "PropertyVisitor.h"

PropertyBool::PropertyBool(GProject* project, const bool& value) : PropertyT<bool>(project, value) {}

PropertyBool::~PropertyBool() = default;

void PropertyBool::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
