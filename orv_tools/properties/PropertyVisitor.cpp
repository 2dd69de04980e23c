/*
 * Walks a property tree depth first: container overloads call accept on their children, which
 * leads back to the visit overload for each child's class.
 */
#include "PropertyVisitor.h"

#include "GProject.h"
#include "PropertyPreset.h"
#include "PropertyPresetCollection.h"

PropertyVisitor::~PropertyVisitor() = default;

void PropertyVisitor::visit(GProject* project)
{
    visitStruct(project);
}

void PropertyVisitor::visit(PropertyPreset* property)
{
    visitStruct(property);
}

void PropertyVisitor::visit(PropertyPresetCollection* property)
{
    visitList(property);
}

void PropertyVisitor::visit(PropertyStruct* property)
{
    visitStruct(property);
}

void PropertyVisitor::visit(PropertyList* property)
{
    visitList(property);
}

void PropertyVisitor::visitStruct(PropertyStruct* property)
{
    property->forEachProperty([this](const QString&, Property* member) { member->accept(*this); });
}

void PropertyVisitor::visitList(PropertyList* property)
{
    // Items added during the walk are not visited, and a visit must not remove items, or the index
    // would pass the end.
    const int count = property->count();
    for (int i = 0; i < count; ++i)
        property->at(i)->accept(*this);
}
