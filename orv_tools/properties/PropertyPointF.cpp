/*
 * Passes the initial point to PropertyT and leads a visitor to the PropertyPointF overload.
 */
#include "PropertyPointF.h"

#include "PropertyVisitor.h"

PropertyPointF::PropertyPointF(GProject* project, const QPointF& value) : PropertyT<QPointF>(project, value) {}

PropertyPointF::~PropertyPointF() = default;

void PropertyPointF::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
