/*
 * Sets up a document root that is its own project, with an undo stack and one extra member for
 * preset collections, and finds a collection by a linear search for its type name.
 */
#include "GProject.h"

#include "GUndoStack.h"
#include "PropertyPresetCollectionList.h"
#include "PropertyVisitor.h"

#include <ErrorDoesNotExist.h>

#include <QCoreApplication>

// While the base constructor runs, m_undoStack does not exist yet, so nothing called from there
// may use undoStack().
GProject::GProject(const QList<PropertyDescription*>& descriptions)
    : PropertyStructDynamic(this, descriptions), m_undoStack(std::make_unique<GUndoStack>())
{
    auto collections = std::make_unique<PropertyPresetCollectionList>(this);
    addProperty(QStringLiteral("preset_collections"), collections.get());
    // Released only after addProperty has returned, so the list is still freed here if adding it
    // throws.
    collections.release();
}

// Defined here because deleting the undo stack needs the complete GUndoStack, which the header
// only forward-declares.
GProject::~GProject() = default;

void GProject::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

QUndoStack* GProject::undoStack() const
{
    return m_undoStack.get();
}

PropertyListT<PropertyPresetCollection>* GProject::presetCollections() const
{
    return get<PropertyListT<PropertyPresetCollection>>(QStringLiteral("preset_collections"));
}

PropertyPresetCollection* GProject::presetCollection(const QString& typeName) const
{
    PropertyListT<PropertyPresetCollection>* collections = presetCollections();
    for (int i = 0; i < collections->count(); ++i) {
        PropertyPresetCollection* collection = collections->at(i);
        if (collection->typeName() == typeName)
            return collection;
    }
    throw ErrorDoesNotExist(
        QCoreApplication::translate("GProject", "preset collection of type '%1' does not exist").arg(typeName));
}
