/*
 * Checks how undo commands merge, how the saved state is followed and how macros group edits and
 * hold back notifications. The first tests push commands for a plain struct onto a bare
 * QUndoStack; those built on the fixture go through a project's own stack with real properties.
 * The macro tests also read the bulk depth of the ChangeManager, a shared instance that the
 * fixture resets before each test.
 */
#include "ChangeManager.h"
#include "CountingObserver.h"
#include "GProject.h"
#include "GUndoMacro.h"
#include "GUndoStack.h"
#include "GenericUndoCommand.h"
#include "PropertyInt.h"
#include "PropertyString.h"

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

// A minimal target that counts its writes, so merge rules show apart from any property code.
struct FakeTarget
{
    int value = 0;
    int writes = 0;
    void set(const int& newValue)
    {
        value = newValue;
        ++writes;
    }
    void setOther(const int& newValue) { value = newValue; }
};

// The old value handed over is whatever the target holds at the time of the call, so a write made
// outside the stack shows up as a gap between two commands. The last flag marks the command as a
// modification; effectiveCleanness shows the effect of passing false.
void edit(QUndoStack& stack, FakeTarget& target, int newValue, const QString& text, bool mergeable = true)
{
    pushUndoCommand(&stack, &target, &FakeTarget::set, target.value, newValue, text, mergeable, true);
}

TEST(GenericUndoCommand, consecutiveEditsOfOneTargetMergeAndKeepTheLastText)
{
    QUndoStack stack;
    FakeTarget target;
    edit(stack, target, 1, "first");
    edit(stack, target, 2, "second");
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), "second");
    // One undo goes from 2 straight to 0, not to 1: the merged command keeps the old value of the
    // first edit and takes the new value of the last.
    stack.undo();
    EXPECT_EQ(target.value, 0);
    stack.redo();
    EXPECT_EQ(target.value, 2);
}

TEST(GenericUndoCommand, noChangeMakesNoCommand)
{
    QUndoStack stack;
    FakeTarget target;
    // The target already holds 0, so nothing is pushed and the setter is not even called.
    edit(stack, target, 0, "same");
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(target.writes, 0);
}

TEST(GenericUndoCommand, cleanIndexBlocksMerging)
{
    QUndoStack stack;
    FakeTarget target;
    edit(stack, target, 1, "a");
    // The saved state is now index 1, with value 1. Merging the next edit into that command would
    // make index 1 stand for value 2, and no undo could reach the saved value again.
    stack.setClean();
    edit(stack, target, 2, "b");
    EXPECT_EQ(stack.count(), 2);
}

TEST(GenericUndoCommand, alternatingTargetsDoNotMerge)
{
    QUndoStack stack;
    FakeTarget first, second;
    edit(stack, first, 1, "a");
    edit(stack, second, 1, "b");
    // Only the command on top of the stack is a candidate for merging. Here that is "b" on the
    // other target, so "a" is out of reach although it edits the same object.
    edit(stack, first, 2, "c");
    edit(stack, second, 2, "d");
    EXPECT_EQ(stack.count(), 4);
}

TEST(GenericUndoCommand, sameTargetWithAnotherSetterDoesNotMerge)
{
    QUndoStack stack;
    FakeTarget target;
    edit(stack, target, 1, "a");
    // Target and values would fit, as the old value 1 is the new value of the first command. Only
    // the setter differs, and a merged command would have to run a single setter for both edits.
    pushUndoCommand(&stack, &target, &FakeTarget::setOther, target.value, 2, QStringLiteral("b"), true, true);
    EXPECT_EQ(stack.count(), 2);
}

TEST(GenericUndoCommand, editsInsideAMacroMergeIntoOneChild)
{
    QUndoStack stack;
    FakeTarget target;
    stack.setClean(); // inside a macro the clean state does not block merging
    stack.beginMacro("macro");
    edit(stack, target, 1, "a");
    edit(stack, target, 2, "b");
    stack.endMacro();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.command(0)->childCount(), 1);
    EXPECT_EQ(stack.command(0)->child(0)->text(), "b");
}

TEST(GenericUndoCommand, aChangeOutsideUndoBetweenEditsKeepsThemApart)
{
    QUndoStack stack;
    FakeTarget target;
    edit(stack, target, 1, "a");
    // The first command ends at 1 and the next one starts at 5. Merged, they would undo from 6 to
    // 0 and the 5 would be lost, so commands merge only where the old value continues the earlier
    // new value.
    target.value = 5;
    edit(stack, target, 6, "b");
    EXPECT_EQ(stack.count(), 2);
}

TEST(GenericUndoCommand, unmergeableCommandsNeverMerge)
{
    QUndoStack stack;
    FakeTarget target;
    edit(stack, target, 1, "a", false);
    edit(stack, target, 2, "b", false);
    EXPECT_EQ(stack.count(), 2);
    // QUndoStack never tries to merge a command whose id is -1.
    EXPECT_EQ(stack.command(0)->id(), -1);
}

class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::reset(); }
    // The cast is unchecked and holds only as long as the project creates its stack as a
    // GUndoStack.
    GUndoStack* stack() { return static_cast<GUndoStack*>(project.undoStack()); }

    // Being a fixture member, the project outlives the properties that are local to a test body.
    GProject project{{}};
};

TEST_F(UndoTest, editBackToTheStartMergesIntoAStepThatChangesNothing)
{
    PropertyInt value(&project, 1);
    CountingObserver observer;
    value.setValue(2, "a");
    value.setValue(1, "b");
    // Observing starts after both edits, so the count covers the undo and redo alone.
    value.addObserver(&observer);
    ASSERT_EQ(stack()->count(), 1);
    // The merged step leads from 1 to 1. It stays on the stack, but undoing and redoing it changes
    // no value and notifies nobody.
    stack()->undo();
    stack()->redo();
    EXPECT_EQ(value.value(), 1);
    EXPECT_EQ(observer.changes, 0);
}

// The steps share one stack, so each starts where the one before it ended and their order matters.
// The save happens at index 1. Index 2 is then unclean after a normal edit but clean after a
// non-modifying one, and index 0 is unclean because the saved edit is undone there. The last edit,
// pushed at index 0, deletes the saved command, after which undoing cannot make the stack clean
// again.
TEST_F(UndoTest, effectiveCleanness)
{
    PropertyInt value(&project, 0);
    PropertyInt other(&project, 0);
    struct Step
    {
        const char* name;
        std::function<void()> run;
        bool clean;
    };
    // The cast gives the target pointer the same class as the member function pointer. The final
    // false is what marks the command as non-modifying.
    auto nonModifying = [&](int v) {
        pushUndoCommand(stack(), static_cast<PropertyT<int>*>(&other), &PropertyT<int>::setValueNoUndo,
                        other.value(), v, QStringLiteral("view"), false, false);
    };
    const Step steps[] = {
        {"fresh", [] {}, true},
        {"edit", [&] { value.setValue(1, "edit"); }, false},
        {"undo", [&] { stack()->undo(); }, true},
        {"redo and save", [&] { stack()->redo(); stack()->setClean(); }, true},
        {"edit after save", [&] { value.setValue(2, "edit"); }, false},
        {"undo to saved", [&] { stack()->undo(); }, true},
        {"undo past saved", [&] { stack()->undo(); }, false},
        {"redo to saved", [&] { stack()->redo(); }, true},
        {"non-modifying after save", [&] { nonModifying(7); }, true},
        {"undone non-modifying", [&] { stack()->undo(); }, true},
        {"undo past saved again", [&] { stack()->undo(); }, false},
        {"new edit drops the saved state", [&] { value.setValue(3, "edit"); }, false},
        {"undo the new edit", [&] { stack()->undo(); }, false},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(stack()->isEffectivelyClean(), step.clean) << step.name;
    }
}

TEST_F(UndoTest, aMacroAfterTheSavedStateIsAModification)
{
    stack()->setClean();
    {
        GUndoMacro macro(stack(), "nothing changes", true);
    }
    // Without a call to discardIfEmpty, even a macro with no edits leaves an entry, so the index
    // is 1 while the clean index is 0.
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_FALSE(stack()->isEffectivelyClean());
}

TEST_F(UndoTest, undoAndDiscardRemovesTheCurrentCommand)
{
    PropertyInt a(&project, 0), b(&project, 0);
    a.setValue(1, "A");
    b.setValue(1, "B");
    // A plain undo would leave "B" on the stack to be redone; here it is reverted and removed.
    stack()->undoAndDiscard();
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->index(), 1);
    EXPECT_FALSE(stack()->canRedo());
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(a.value(), 1);
}

TEST_F(UndoTest, emptyBulkMacroWithDiscardIfEmptyLeavesTheStackAsItWas)
{
    PropertyInt value(&project, 0);
    value.setValue(1, "edit");
    stack()->setClean();
    {
        GUndoMacro macro(stack(), "bulk", true);
        // The value is 1 already, so no command is made and the macro counts as empty.
        value.setValue(1, "no change");
        macro.discardIfEmpty();
    }
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->index(), 1);
    EXPECT_TRUE(stack()->isClean());
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);

    {
        GUndoMacro macro(stack(), "plain", false);
        macro.discardIfEmpty();
    }
    EXPECT_EQ(stack()->count(), 1);
}

TEST_F(UndoTest, nonEmptyMacroStaysUnlessDiscarded)
{
    PropertyInt value(&project, 0);
    {
        GUndoMacro macro(stack(), "kept", true);
        value.setValue(1, "edit");
        // The macro holds an edit, so this request has no effect and the entry stays.
        macro.discardIfEmpty();
    }
    EXPECT_EQ(stack()->count(), 1);
    {
        GUndoMacro macro(stack(), "dropped", true);
        value.setValue(2, "edit");
        // Discarding also reverts the edit, which takes the value from 2 back to 1.
        macro.discard();
    }
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(value.value(), 1);
}

TEST_F(UndoTest, openingAMacroDropsUndoneCommandsAndTheirSavedState)
{
    PropertyInt value(&project, 0);
    value.setValue(1, "edit");
    stack()->setClean();
    stack()->undo();
    {
        // The undone edit sits at index 1 together with the saved state. Opening the macro deletes
        // both, and discarding the macro does not bring them back, so the clean index becomes -1.
        GUndoMacro macro(stack(), "bulk", true);
        macro.discardIfEmpty();
    }
    EXPECT_EQ(stack()->count(), 0);
    EXPECT_EQ(stack()->cleanIndex(), -1);
}

TEST_F(UndoTest, bulkMacroNotifiesEachChangeOnceAfterItRanInBothDirections)
{
    PropertyInt a(&project, 0), b(&project, 0);
    CountingObserver observer;
    a.addObserver(&observer);
    b.addObserver(&observer);
    {
        GUndoMacro macro(stack(), "bulk", true);
        a.setValue(1, "a");
        b.setValue(1, "b");
        a.setValue(2, "a");
        EXPECT_EQ(observer.changes, 0);
    }
    // Two notifications, one for each property: the two edits of a count once. Undo and redo add
    // two each, which gives 4 and then 6.
    EXPECT_EQ(observer.changes, 2);
    stack()->undo();
    EXPECT_EQ(observer.changes, 4);
    stack()->redo();
    EXPECT_EQ(observer.changes, 6);
    EXPECT_EQ(a.value(), 2);
}

TEST_F(UndoTest, macroEndsWhenAnExceptionLeavesItsScope)
{
    PropertyInt value(&project, 0);
    try {
        GUndoMacro macro(stack(), "bulk", true);
        value.setValue(1, "edit");
        // Unwinding destroys the macro before the handler runs, so the destructor has to close it.
        // The edit made before the throw stays as an undo step.
        throw std::runtime_error("fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    EXPECT_EQ(stack()->count(), 1);
    value.setValue(2, "after"); // the stack is no longer inside a macro
    EXPECT_EQ(stack()->count(), 2);
}

TEST_F(UndoTest, macroDestructorSurvivesAThrowingObserver)
{
    PropertyInt value(&project, 0);
    struct Throwing : Observer
    {
        // A bulk macro notifies when it ends, so this throws inside the macro's destructor. An
        // exception leaving a destructor would terminate the program, so it must be caught there.
        void observableChanged(Observable*) override { throw std::runtime_error("observer failed"); }
    } observer;
    value.addObserver(&observer);
    {
        GUndoMacro macro(stack(), "bulk", true);
        value.setValue(1, "edit");
    }
    EXPECT_EQ(value.value(), 1);
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);

    // The macro kept its finish command, so undo and redo stay balanced.
    value.removeObserver(&observer);
    ASSERT_EQ(stack()->count(), 1);
    // One edit gives three children, as the macro adds two commands of its own around the edits.
    EXPECT_EQ(stack()->command(0)->childCount(), 3);
    stack()->undo();
    EXPECT_EQ(value.value(), 0);
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    stack()->redo();
    EXPECT_EQ(value.value(), 1);
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
}

} // namespace
