/*
 * Passes the initial list to PropertyT and leads a visitor to the PropertyIntList overload.
 */
#include "PropertyIntList.h"

#include "PropertyVisitor.h"

PropertyIntList::PropertyIntList(GProject* project, const QList<int>& value) : PropertyT<QList<int>>(project, value) {}

PropertyIntList::~PropertyIntList() = default;

void PropertyIntList::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
