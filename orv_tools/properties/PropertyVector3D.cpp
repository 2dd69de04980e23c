/*
 * Stores a 3D vector through PropertyT and sends visitors to their PropertyVector3D overload.
 */
#include "PropertyVector3D.h"

#include "PropertyVisitor.h"

PropertyVector3D::PropertyVector3D(GProject* project, const QVector3D& value) : PropertyT<QVector3D>(project, value) {}

PropertyVector3D::~PropertyVector3D() = default;

void PropertyVector3D::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}
