#pragma once

#include "PropertyStructDynamic.h"

#include <memory>

class GUndoStack;
class QUndoStack;

// The root of a document: a struct that is its own project and owns the document's undo stack.
class GProject : public PropertyStructDynamic
{
public:
    explicit GProject(const QList<PropertyDescription*>& descriptions);
    ~GProject() override;

    void accept(PropertyVisitor& visitor) override;

    QUndoStack* undoStack() const;

private:
    // Declared last of the members, so it goes before the base class deletes the properties
    // its commands point to.
    std::unique_ptr<GUndoStack> m_undoStack;
};
