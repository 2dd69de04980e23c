#include "PropertyVisitor.h"

#include "GProject.h"
#include "PropertyStruct.h"

PropertyVisitor::~PropertyVisitor() = default;

void PropertyVisitor::visit(GProject* project)
{
    visitStruct(project);
}

void PropertyVisitor::visit(PropertyStruct* property)
{
    visitStruct(property);
}

void PropertyVisitor::visitStruct(PropertyStruct* property)
{
    property->forEachProperty([this](const QString&, Property* member) { member->accept(*this); });
}
