/*
 * Stores a rectangle through PropertyT and sends visitors to their PropertyRect overload.
 */
#include "PropertyRect.h"

#include "PropertyVisitor.h"

PropertyRect::PropertyRect(GProject* project, const QRectF& value) : PropertyT<QRectF>(project, value) {}

PropertyRect::~PropertyRect() = default;

void PropertyRect::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
