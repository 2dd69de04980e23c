/*
 * Stores a string through PropertyT and sends visitors to their PropertyString overload.
 */
#include "PropertyString.h"

#include "PropertyVisitor.h"

PropertyString::PropertyString(GProject* project, const QString& value) : PropertyT<QString>(project, value) {}

PropertyString::~PropertyString() = default;

void PropertyString::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
