#include "GProject.h"

#include "GUndoStack.h"
#include "PropertyVisitor.h"

GProject::GProject(const QList<PropertyDescription*>& descriptions)
    : PropertyStructDynamic(this, descriptions), m_undoStack(std::make_unique<GUndoStack>())
{
}

GProject::~GProject() = default;

void GProject::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

QUndoStack* GProject::undoStack() const
{
    return m_undoStack.get();
}
