/*
 * Holds the selected items and tells listeners when they change. Changes by the user and removals
 * from the project's model list both end in setSelection(), the one place that emits signals. The
 * list of selected meshes is cached beside the set only to detect whether that part changed.
 * Switching or losing the project bypasses setSelection() and clears both directly.
 */
#include "ItemSelectionModel.h"

#include "GraphicsModelFile.h"
#include "PropertyListT.h"
#include "Project.h"
#include "TypeName.h"

#include <GLogStream.h>

#include <typeinfo>

ItemSelectionModel::ItemSelectionModel() = default;

ItemSelectionModel::~ItemSelectionModel() = default;

void ItemSelectionModel::observableChanged(Observable*)
{
    // Items are only compared by pointer here, never looked into, as those that left the project
    // may no longer be usable.
    const QList<Property*> projectItems = m_project->allItems();
    QList<Property*> gone;
    for (Property* item : std::as_const(m_selection))
        if (!projectItems.contains(item))
            gone.append(item);
    if (!gone.isEmpty())
        deselect(gone);
}

void ItemSelectionModel::observableDestroyed(Observable*)
{
    // The project is going: nothing of it may be asked any more.
    m_project = nullptr;
    // Cleared directly and without signals: setSelection() does nothing once m_project is null.
    m_selection.clear();
    m_selectedMeshes.clear();
}

void ItemSelectionModel::observeModelList(bool on)
{
    if (!m_project)
        return;
    PropertyList* list = m_project->modelFileList();
    if (on)
        list->addObserver(this);
    else
        list->removeObserver(this);
}

void ItemSelectionModel::setSelection(const QSet<Property*>& selection)
{
    if (!m_project || selection == m_selection)
        return;
    // Copied before the assignment because listeners get both the old and the new set.
    const QSet<Property*> oldSelection = m_selection;
    m_selection = selection;
    emit selectionChanged(oldSelection, m_selection);
    const QList<Mesh*> meshes = selectedMeshes();
    // Deselecting a model entry while mesh A stays selected gives A before and after, so only the
    // first signal is sent.
    if (meshes == m_selectedMeshes)
        return;
    const QList<Mesh*> oldMeshes = m_selectedMeshes;
    m_selectedMeshes = meshes;
    emit meshSelectionChanged(oldMeshes, m_selectedMeshes);
}

void ItemSelectionModel::clearSelection()
{
    setSelection({});
}

// Removes the whole batch with one setSelection() call, so listeners hear of it once. Items that
// are not selected are ignored.
void ItemSelectionModel::deselect(const QList<Property*>& items)
{
    QSet<Property*> remaining = m_selection;
    for (Property* item : items)
        remaining.remove(item);
    setSelection(remaining);
}

QList<Property*> ItemSelectionModel::selectedProperties() const
{
    QList<Property*> result;
    // A null pointer in the set is left out of the result.
    for (Property* item : m_selection)
        if (item)
            result.append(item);
    return result;
}

QList<GraphicsModelFile*> ItemSelectionModel::selectedModelFiles() const
{
    QList<GraphicsModelFile*> result;
    for (Property* item : m_selection)
        if (auto* modelFile = dynamic_cast<GraphicsModelFile*>(item))
            result.append(modelFile);
    return result;
}

QList<Mesh*> ItemSelectionModel::selectedMeshes() const
{
    QList<Mesh*> result;
    for (Property* item : m_selection)
        if (auto* mesh = dynamic_cast<Mesh*>(item))
            result.append(mesh);
    return result;
}

bool ItemSelectionModel::isPartOfCurrentProject(const QSet<Property*>& items) const
{
    // Fetched once for all the items. An empty set passes the check.
    const QList<Property*> projectItems = m_project->allItems();
    for (Property* item : items) {
        if (!projectItems.contains(item)) {
            gCriticalAs("SelectionModel") << "Property" << (item ? typeName(typeid(*item)) : QStringLiteral("null"))
                                          << "is not part of current project";
            return false;
        }
    }
    return true;
}

// The order matters: the observer is removed while m_project still names the old project and added
// once it names the new one. Either may be null, which observeModelList() ignores. Setting the
// same project again also empties the selection.
void ItemSelectionModel::setProject(Project* project)
{
    observeModelList(false);
    m_selection.clear();
    m_selectedMeshes.clear();
    m_project = project;
    observeModelList(true);
}
