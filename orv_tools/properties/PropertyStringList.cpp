/*
 * Stores a string list through PropertyT and sends visitors to their PropertyStringList overload.
 */
#include "PropertyStringList.h"

#include "PropertyVisitor.h"

PropertyStringList::PropertyStringList(GProject* project, const QStringList& value) : PropertyT<QStringList>(project, value) {}

PropertyStringList::~PropertyStringList() = default;

void PropertyStringList::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
