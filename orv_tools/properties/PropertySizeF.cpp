/*
 * Stores a size through PropertyT and sends visitors to their PropertySizeF overload.
 */
#include "PropertySizeF.h"

#include "PropertyVisitor.h"

PropertySizeF::PropertySizeF(GProject* project, const QSizeF& value) : PropertyT<QSizeF>(project, value) {}

PropertySizeF::~PropertySizeF() = default;

void PropertySizeF::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
