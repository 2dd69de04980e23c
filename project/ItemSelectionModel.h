#pragma once

#include "Mesh.h"
#include "Observer.h"
#include "Property.h"

#include <QList>
#include <QObject>
#include <QSet>

class GraphicsModelFile;
class Project;

// The items of the current project that the user has selected: model entries and the nodes of
// loaded scenes, none of them owned. Changing the project empties the selection silently, so no
// pointer into a closed project survives; without a project the selection stays empty. Items
// that leave the project's model list (and the scenes of those entries) leave the selection too,
// with the usual signals.
class ItemSelectionModel : public QObject, public Observer
{
    Q_OBJECT
public:
    ItemSelectionModel();
    ~ItemSelectionModel() override;

    // Emits selectionChanged, then meshSelectionChanged when the selected meshes differ
    // (in order); nothing when the set is unchanged or no project is set.
    void setSelection(const QSet<Property*>& selection);
    void clearSelection();
    void deselect(const QList<Property*>& items);

    // Each computed afresh from the selection, in the set's iteration order.
    QList<Property*> selectedProperties() const;
    QList<GraphicsModelFile*> selectedModelFiles() const;
    QList<Mesh*> selectedMeshes() const;

    // Logs the first item that is no item of the project and answers false; needs a project.
    bool isPartOfCurrentProject(const QSet<Property*>& items) const;

public slots:
    void setProject(Project* project);

signals:
    void selectionChanged(QSet<Property*> oldSelection, QSet<Property*> newSelection);
    void meshSelectionChanged(QList<Mesh*> oldSelection, QList<Mesh*> newSelection);

private:
    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;
    void observeModelList(bool on);

    QSet<Property*> m_selection;
    QList<Mesh*> m_selectedMeshes;
    Project* m_project = nullptr;
};
