#pragma once

#include "PropertyStructDynamic.h"

#include <memory>

class GUndoStack;
class PropertyPresetCollection;
class QUndoStack;
template <typename T>
class PropertyListT;

// The root of a document: a struct that is its own project, owns the document's undo stack and
// keeps the document's preset collections in its member "preset_collections".
class GProject : public PropertyStructDynamic
{
public:
    explicit GProject(const QList<PropertyDescription*>& descriptions);
    ~GProject() override;

    void accept(PropertyVisitor& visitor) override;

    QUndoStack* undoStack() const;

    PropertyListT<PropertyPresetCollection>* presetCollections() const;
    // The first collection of the preset type; throws ErrorDoesNotExist when there is none.
    PropertyPresetCollection* presetCollection(const QString& typeName) const;

private:
    // Declared last of the members, so it goes before the base class deletes the properties
    // its commands point to.
    std::unique_ptr<GUndoStack> m_undoStack;
};
