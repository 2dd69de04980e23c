/*
 * Passes the circle on to PropertyT<GCircle> and sends visitors to the overload for
 * PropertyCircle.
 */
#include "PropertyCircle.h"

#include "PropertyVisitor.h"

PropertyCircle::PropertyCircle(GProject* project, const GCircle& value) : PropertyT<GCircle>(project, value) {}

PropertyCircle::~PropertyCircle() = default;

void PropertyCircle::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
