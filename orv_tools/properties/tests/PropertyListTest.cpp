/*
 * Exercises a property list as an owner of entries: ordering, lookup, parent links, undo, type
 * checks and equality. The fixture supplies a project per test, and edits that take a description
 * text reach its undo stack, while the NoUndo variants change the list without adding a command.
 * Expected contents are written as the entries' texts run together. Lists built with a null
 * project have no stack to use and take their edits directly.
 */
#include "ChangeManager.h"
#include "CountingObserver.h"
#include "GProject.h"
#include "PropertyByteArray.h"
#include "PropertyInt.h"
#include "PropertyListT.h"
#include "TestDocument.h"

#include <Error.h>
#include <ErrorTypeConflict.h>

#include <gtest/gtest.h>

#include <QUndoStack>

namespace {

class PropertyListTest : public ::testing::Test
{
protected:
    // Change manager state is reached statically, so a new fixture object alone would not reset it
    // between tests.
    void SetUp() override { ChangeManager::reset(); }

    // No separator is added, so the result is only clear for one-character texts: "aabc" stands
    // for four entries.
    QString texts(const PropertyList& list)
    {
        QString result;
        for (int i = 0; i < list.count(); ++i)
            result += list.at(i)->toString();
        return result;
    }
    QUndoStack* stack() { return project.undoStack(); }

    // The fixture outlives the test body, so a list declared there is gone before the project it
    // points to.
    GProject project{{}};
};

TEST_F(PropertyListTest, sortedInsertionKeepsEqualItemsInArrivalOrder)
{
    // With true, appendNoUndo places by text instead of at the end: b, a, c, a arrive and aabc
    // results.
    PropertyListT<TextItem> list(&project, true, "name");
    auto* firstA = new TextItem(&project, "a");
    auto* secondA = new TextItem(&project, "a");
    list.appendNoUndo(new TextItem(&project, "b"));
    list.appendNoUndo(firstA);
    list.appendNoUndo(new TextItem(&project, "c"));
    list.appendNoUndo(secondA);
    EXPECT_EQ(texts(list), "aabc");
    EXPECT_EQ(list.at(0), firstA);
    EXPECT_EQ(list.at(1), secondA);
    // Of several equal entries find returns the first, and it compares case, so "A" misses both
    // "a" entries.
    EXPECT_EQ(list.find("a"), firstA);
    EXPECT_EQ(list.find("A"), nullptr);
    EXPECT_EQ(list.find("d"), nullptr);
    EXPECT_EQ(firstA->parent(), &list);
    list.appendNoUndo(new TextItem(&project, "c"));
    EXPECT_EQ(texts(list), "aabcc");
}

TEST_F(PropertyListTest, undoAndRedoOfAppendRestoreOrderAndParents)
{
    PropertyListT<TextItem> list(&project, true, "name");
    list.appendNoUndo(new TextItem(&project, "a"));
    list.appendNoUndo(new TextItem(&project, "c"));
    auto* b = new TextItem(&project, "b");
    list.append(b, "add b");
    EXPECT_EQ(texts(list), "abc");
    // Undo takes b out and clears its parent, yet the raw pointer is read afterwards, so the
    // undone command has to keep the item alive.
    stack()->undo();
    EXPECT_EQ(texts(list), "ac");
    EXPECT_EQ(b->parent(), nullptr);
    // Redo must put b back between a and c, not at the end.
    stack()->redo();
    EXPECT_EQ(texts(list), "abc");
    EXPECT_EQ(b->parent(), &list);
}

TEST_F(PropertyListTest, removedItemLivesInTheCommandUntilTheCommandGoes)
{
    PropertyList list(&project, false, "item");
    list.appendNoUndo(new PropertyInt(&project, 1));
    // A weak pointer watches the lifetime without extending it; a strong one would keep the item
    // alive and hide its release.
    QWeakPointer<Property> removed = list.sharedAt(0);
    CountingObserver observer;
    removed.toStrongRef()->addObserver(&observer);
    list.removeAt(0, "remove");
    EXPECT_TRUE(list.isEmpty());
    // This is an ASSERT because the next check dereferences the pointer.
    ASSERT_FALSE(removed.isNull());
    EXPECT_EQ(removed.toStrongRef()->parent(), nullptr);
    stack()->undo();
    EXPECT_EQ(list.count(), 1);
    // The item must be out of the list again before the stack is cleared, otherwise the list would
    // still own it and it would survive.
    stack()->redo();
    stack()->clear();
    EXPECT_TRUE(removed.isNull());
    EXPECT_EQ(observer.destructions, 1);
}

TEST_F(PropertyListTest, removeClearAndSortPushOnlyRealChanges)
{
    PropertyList list(&project, false, "name");
    CountingObserver observer;
    list.addObserver(&observer);
    // Clearing or sorting an empty list and removing a non-member change nothing, so neither a
    // command nor a notification may result.
    list.clear("clear");
    list.sort();
    TextItem outsider(&project, "x");
    list.remove(&outsider, "remove");
    EXPECT_EQ(stack()->count(), 0);
    EXPECT_EQ(observer.changes, 0);

    // One shared item may be in the list twice. Removing it drops both places in a single command,
    // so three appends and one removal give a count of 4.
    auto twice = QSharedPointer<Property>(new TextItem(&project, "b"));
    list.appendShared(twice, "add");
    list.appendShared(QSharedPointer<Property>(new TextItem(&project, "a")), "add");
    list.appendShared(twice, "add");
    EXPECT_EQ(texts(list), "bab");
    list.remove(twice.data(), "remove both");
    EXPECT_EQ(texts(list), "a");
    EXPECT_EQ(stack()->count(), 4); // list edits never merge

    // The list is unsorted, so "0" lands behind "a" and the sort has real work to do; the second
    // sort finds the order right and pushes nothing.
    list.appendNoUndo(new TextItem(&project, "0"));
    list.sort();
    EXPECT_EQ(texts(list), "0a");
    EXPECT_EQ(stack()->text(stack()->count() - 1), "sort list");
    const int commands = stack()->count();
    list.sort();
    EXPECT_EQ(stack()->count(), commands);
    list.clear("clear");
    EXPECT_TRUE(list.isEmpty());
    stack()->undo();
    EXPECT_EQ(texts(list), "0a");
}

TEST_F(PropertyListTest, typedListRefusesOtherClassesAndReportsWrongEntries)
{
    PropertyListT<TextItem> list(&project, false, "name");
    auto wrong = QSharedPointer<Property>(new PropertyInt(&project, 1));
    try {
        list.appendShared(wrong, "add");
        // FAIL returns from the test, so the checks further down only run once the expected error
        // was thrown.
        FAIL();
    } catch (const ErrorTypeConflict& error) {
        EXPECT_EQ(error.message(), "cannot add property to list (expected item tag 'name'): wrong type");
    }
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(stack()->count(), 0);

    // The qualified call goes past the typed setItems and plants an entry of the wrong class,
    // which at() then has to report.
    list.PropertyList::setItems({wrong});
    try {
        list.at(0);
        FAIL();
    } catch (const ErrorTypeConflict& error) {
        EXPECT_EQ(error.message(), "element at index 0 in list (expected item tag 'name') has wrong type");
    }
}

TEST_F(PropertyListTest, indexesOutOfRangeThrow)
{
    PropertyList list(&project, false, "item");
    // With one entry only index 0 is valid, so 1 is the first index past the end and -1 lies
    // before the start.
    list.appendNoUndo(new PropertyInt(&project, 1));
    EXPECT_THROW(list.at(1), Error);
    EXPECT_THROW(list.sharedAt(-1), Error);
    EXPECT_THROW(list.removeAt(1, "remove"), Error);
    EXPECT_THROW(list.removeAtNoUndo(5), Error);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(stack()->count(), 0);
}

TEST_F(PropertyListTest, equality)
{
    // The sort flag and the item tag differ here, but they take no part in equality.
    PropertyList empty1(nullptr, false, "a"), empty2(nullptr, true, "b");
    EXPECT_TRUE(empty1.valueEquals(empty2));

    PropertyList ab(nullptr, false, "i"), ba(nullptr, false, "i");
    ab.appendNoUndo(new PropertyInt(nullptr, 1));
    ab.appendNoUndo(new PropertyInt(nullptr, 2));
    ba.appendNoUndo(new PropertyInt(nullptr, 2));
    ba.appendNoUndo(new PropertyInt(nullptr, 1));
    EXPECT_FALSE(ab.valueEquals(ba));
    // Dropping the leading 2 leaves 1, and appending 2 gives the same order as the other list.
    ba.removeAtNoUndo(0);
    ba.appendNoUndo(new PropertyInt(nullptr, 2));
    EXPECT_TRUE(ab.valueEquals(ba));

    // A byte array entry makes the list unequal even to itself.
    PropertyList withBytes(nullptr, false, "i");
    withBytes.appendNoUndo(new PropertyByteArray(nullptr));
    EXPECT_FALSE(withBytes.valueEquals(withBytes));
}

TEST_F(PropertyListTest, listWithoutProjectAppliesEditsAtOnce)
{
    PropertyList list(nullptr, false, "item");
    list.append(new PropertyInt(nullptr, 1), "add");
    EXPECT_EQ(list.count(), 1);
    list.clear("clear");
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(PropertyListTest, typedSetItemsSortsAndDestructionReleasesParents)
{
    // The test keeps its own reference, so the item can still be asked for its parent after the
    // list is destroyed.
    auto item = QSharedPointer<TextItem>::create(&project, "z");
    {
        PropertyListT<TextItem> list(&project, true, "name");
        list.setItems({item, QSharedPointer<TextItem>::create(&project, "y")});
        EXPECT_EQ(texts(list), "yz");
        EXPECT_EQ(item->parent(), &list);
    }
    EXPECT_EQ(item->parent(), nullptr);
}

} // namespace
