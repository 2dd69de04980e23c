/*
 * Binds double to PropertyT and dispatches the property to the visitor's double overload.
 */
#include "PropertyDouble.h"

#include "PropertyVisitor.h"

PropertyDouble::PropertyDouble(GProject* project, const double& value) : PropertyT<double>(project, value) {}

PropertyDouble::~PropertyDouble() = default;

void PropertyDouble::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
