/*
 * Stores a 64-bit unsigned number through PropertyT and sends visitors to their
 * PropertyUnsignedLongLong overload.
 */
#include "PropertyUnsignedLongLong.h"

#include "PropertyVisitor.h"

PropertyUnsignedLongLong::PropertyUnsignedLongLong(GProject* project, const quint64& value) : PropertyT<quint64>(project, value) {}

PropertyUnsignedLongLong::~PropertyUnsignedLongLong() = default;

void PropertyUnsignedLongLong::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
