/*
 * Passes the initial value to PropertyT and leads a visitor to its file name overload.
 */
#include "PropertyFilename.h"

#include "PropertyVisitor.h"

PropertyFilename::PropertyFilename(GProject* project, const GFileName& value) : PropertyT<GFileName>(project, value) {}

PropertyFilename::~PropertyFilename() = default;

void PropertyFilename::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
