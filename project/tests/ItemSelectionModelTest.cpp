/*
 * Exercises the selection of a project's items and the two signals that announce its changes: one
 * for the whole set and one for the meshes in it. A fixture loads a model with two meshes and
 * connects the selection model to its project, and a log turns each signal into a line of text.
 * The tests then change the selection, the project or the list of model files and compare those
 * lines. The order of steps matters, because a signal reports the difference from the previous
 * selection.
 */
#include "GraphicsModelFile.h"
#include "ItemSelectionModel.h"
#include "LogCapture.h"
#include "Material.h"
#include "ProjectTestSupport.h"
#include "PropertyListT.h"
#include "Scene.h"

#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Every signal as a line naming the sizes of its old and new sets.
struct SignalLog
{
    // Subscribes to both signals at once, so the order of the lines is the order of emission. The
    // sets and lists of the last signal are kept beside the text for tests that compare members
    // and not just sizes.
    explicit SignalLog(ItemSelectionModel& model)
    {
        // The context object is the receiver, so Qt drops the connection when it is destroyed and
        // the captured this pointer is not used afterwards.
        QObject::connect(&model, &ItemSelectionModel::selectionChanged, &context,
                         [this](const QSet<Property*>& oldSet, const QSet<Property*>& newSet) {
                             lines.append(QStringLiteral("selection %1 -> %2").arg(oldSet.size()).arg(newSet.size()));
                             oldSelection = oldSet;
                             newSelection = newSet;
                         });
        QObject::connect(&model, &ItemSelectionModel::meshSelectionChanged, &context,
                         [this](const QList<Mesh*>& oldList, const QList<Mesh*>& newList) {
                             lines.append(QStringLiteral("meshes %1 -> %2").arg(oldList.size()).arg(newList.size()));
                             oldMeshes = oldList;
                             newMeshes = newList;
                         });
    }
    // Ends the connections with the log.
    QObject context;
    QStringList lines;
    QSet<Property*> oldSelection, newSelection;
    QList<Mesh*> oldMeshes, newMeshes;
};

// Two meshes, each with its material, in one loaded model.
struct SelectionFixture
{
    ProjectInFolder folder;
    GraphicsModelFile* entry = nullptr;
    Mesh* mesh1 = nullptr;
    Mesh* mesh2 = nullptr;
    Material* material = nullptr;
    // Declared after the folder, so it is destroyed before the project it observes.
    ItemSelectionModel model;

    // If the model cannot be loaded, the constructor returns early with null pointers and without
    // a project. Each test asserts on a mesh first for that reason.
    SelectionFixture()
    {
        FbxFixture fixture;
        addSquareNode(fixture, "One", fixture.addMaterial("M1"));
        addSquareNode(fixture, "Two", fixture.addMaterial("M2"));
        entry = folder.addModel(fixture, QStringLiteral("m.fbx"));
        if (!entry)
            return;
        // value() gives null for an index out of range, and the cast passes null on, so a scene
        // with too few nodes ends in the assertion of the test.
        mesh1 = dynamic_cast<Mesh*>(entry->scene()->nodes().value(0));
        mesh2 = dynamic_cast<Mesh*>(entry->scene()->nodes().value(1));
        material = entry->scene()->materials().value(0);
        model.setProject(folder.project.data());
    }
};

TEST(ItemSelectionModelTest, SignalsCarryTheOldAndNewSets)
{
    SelectionFixture f;
    ASSERT_NE(f.mesh2, nullptr);
    // The steps build on each other. Replacing a mesh by a material gives "selection 1 -> 1": the
    // size is equal but the members differ, so the signal is still due. Going from both meshes
    // plus the entry to both meshes alone changes the selection but not its meshes, so the mesh
    // signal stays out.
    const struct {
        const char* name;
        QSet<Property*> selection;
        QStringList lines;
    } steps[] = {
        {"model file and material: no mesh before or after", {f.entry, f.material}, {"selection 0 -> 2"}},
        {"same members again", {f.material, f.entry}, {}},
        {"one mesh", {f.mesh1}, {"selection 2 -> 1", "meshes 0 -> 1"}},
        {"mesh replaced by a material", {f.material}, {"selection 1 -> 1", "meshes 1 -> 0"}},
        {"two meshes", {f.mesh1, f.mesh2, f.entry}, {"selection 1 -> 3", "meshes 0 -> 2"}},
        {"same meshes, other items", {f.mesh1, f.mesh2}, {"selection 3 -> 2"}},
        {"cleared", {}, {"selection 2 -> 0", "meshes 2 -> 0"}},
        {"cleared again", {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the change, to be compared with the old set that the signal carries.
        const QList<Property*> current = f.model.selectedProperties();
        const QSet<Property*> previous(current.cbegin(), current.cend());
        // The log lives for one step only, so its lines belong to that step alone.
        SignalLog log(f.model);
        f.model.setSelection(step.selection);
        EXPECT_EQ(log.lines, step.lines);
        // Without a signal the logged sets were not filled, so there is nothing to compare.
        if (!step.lines.isEmpty()) {
            EXPECT_EQ(log.oldSelection, previous);
            EXPECT_EQ(log.newSelection, step.selection);
        }
    }
    // The steps above compare mesh counts only; here the lists themselves are checked, first with
    // the mesh arriving and then with it leaving.
    SignalLog log(f.model);
    f.model.setSelection({f.mesh1});
    EXPECT_EQ(log.newMeshes, QList<Mesh*>{f.mesh1});
    f.model.setSelection({f.material});
    EXPECT_EQ(log.oldMeshes, QList<Mesh*>{f.mesh1});
    EXPECT_TRUE(log.newMeshes.isEmpty());
}

TEST(ItemSelectionModelTest, QueriesFilterTheSelectionByClass)
{
    SelectionFixture f;
    ASSERT_NE(f.mesh1, nullptr);
    // Four pointers go in and three remain, because the null pointer is dropped.
    f.model.setSelection({f.entry, f.mesh1, f.material, nullptr});
    EXPECT_EQ(f.model.selectedProperties().size(), 3);
    EXPECT_FALSE(f.model.selectedProperties().contains(nullptr));
    EXPECT_EQ(f.model.selectedModelFiles(), QList<GraphicsModelFile*>{f.entry});
    EXPECT_EQ(f.model.selectedMeshes(), QList<Mesh*>{f.mesh1});
    // The second mesh is not selected; deselecting it along with the first has no effect and the
    // entry stays.
    f.model.deselect({f.mesh1, f.mesh2});
    EXPECT_TRUE(f.model.selectedMeshes().isEmpty());
    EXPECT_EQ(f.model.selectedModelFiles().size(), 1);
}

TEST(ItemSelectionModelTest, WithoutProjectNothingIsSelectedAndSetProjectIsSilent)
{
    SelectionFixture f;
    ASSERT_NE(f.mesh1, nullptr);
    // This model has not been given a project, so no item can belong to it and the selection stays
    // empty without a signal.
    ItemSelectionModel fresh;
    SignalLog freshLog(fresh);
    fresh.setSelection({f.mesh1});
    EXPECT_TRUE(fresh.selectedProperties().isEmpty());
    EXPECT_TRUE(freshLog.lines.isEmpty());

    f.model.setSelection({f.mesh1, f.entry});
    SignalLog log(f.model);
    // Changing the project clears the selection silently, so listeners must not rely on the
    // signals to learn of it.
    f.model.setProject(ProjectPtr::create().data());
    EXPECT_TRUE(f.model.selectedProperties().isEmpty());
    f.model.setProject(nullptr);
    f.model.setSelection({f.entry});
    EXPECT_TRUE(f.model.selectedProperties().isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());
    // Back in the first project, the same mesh is selected again. Had the mesh list survived the
    // project change, old and new would be equal and the second line would be missing.
    f.model.setProject(f.folder.project.data());
    f.model.setSelection({f.mesh1});
    EXPECT_EQ(log.lines, QStringList({"selection 0 -> 1", "meshes 0 -> 1"})) << "the stored meshes were emptied too";
}

// Removing a model also removes the mesh of its scene from the selection, although only the entry
// was taken from the list. Three selected items become one, and both signals are sent.
TEST(ItemSelectionModelTest, ARemovedModelLeavesTheSelectionWithItsScene)
{
    SelectionFixture f;
    ASSERT_NE(f.mesh1, nullptr);
    // A second model stays selected, which shows that only items of the removed one are dropped.
    FbxFixture other;
    addSquareNode(other, "Other", other.addMaterial("O"));
    GraphicsModelFile* keep = f.folder.addModel(other, QStringLiteral("other.fbx"));
    ASSERT_NE(keep, nullptr);
    f.model.setSelection({f.entry, f.mesh1, keep});
    SignalLog log(f.model);
    f.folder.project->modelFileList()->remove(f.entry, QStringLiteral("remove model"));
    EXPECT_EQ(log.lines, QStringList({"selection 3 -> 1", "meshes 1 -> 0"}));
    EXPECT_EQ(f.model.selectedProperties(), QList<Property*>{keep});
    f.folder.project->undoStack()->undo();
    EXPECT_EQ(f.model.selectedProperties(), QList<Property*>{keep}) << "undo does not select again";
}

// Two fixtures give two projects with items of the same names, so membership must be decided by
// the object and not by its name.
TEST(ItemSelectionModelTest, ForeignItemsAreNotPartOfTheProject)
{
    SelectionFixture f;
    SelectionFixture other;
    ASSERT_NE(f.mesh1, nullptr);
    ASSERT_NE(other.mesh1, nullptr);
    // An empty set contains nothing foreign and therefore passes.
    EXPECT_TRUE(f.model.isPartOfCurrentProject({}));
    EXPECT_TRUE(f.model.isPartOfCurrentProject({f.entry, f.mesh2, f.material}));
    LogCapture log;
    // One foreign item is enough to fail the whole set. The log gets one line for it, and the item
    // is named there by its class.
    EXPECT_FALSE(f.model.isPartOfCurrentProject({f.mesh1, other.mesh1}));
    EXPECT_EQ(log.linesWith(QStringLiteral("is not part of current project")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("MeshFbx")).size(), 1);
}

} // namespace
