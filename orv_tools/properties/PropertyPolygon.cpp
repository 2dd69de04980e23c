/*
 * Passes the initial polygon to PropertyT and leads a visitor to the PropertyPolygon overload.
 */
#include "PropertyPolygon.h"

#include "PropertyVisitor.h"

PropertyPolygon::PropertyPolygon(GProject* project, const GPolygonF& value) : PropertyT<GPolygonF>(project, value) {}

PropertyPolygon::~PropertyPolygon() = default;

void PropertyPolygon::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
