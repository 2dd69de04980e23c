/*
 * Checks what ClonePropertyVisitor copies, shares or refuses, and which undo commands a copy
 * leaves behind. The fixture's document supplies the project and the undo stack; clones push their
 * commands there, and the tests read the command texts to see which values were really set. Simple
 * values, structs, lists, presets and byte arrays are compared with their sources. The refusal
 * cases check that a failed clone leaves no trace, and the last test plays through an editor
 * turning a shared preset into a private one.
 */
#include "ChangeManager.h"
#include "ClonePropertyVisitor.h"
#include "CountingObserver.h"
#include "GUndoMacro.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyDouble.h"
#include "PropertyInt.h"
#include "PropertyListT.h"
#include "PropertyPresetCollection.h"
#include "PropertyReference.h"
#include "PropertyString.h"
#include "TestDocument.h"
#include "ThrownMessage.h"

#include <Error.h>
#include <ErrorDoesNotExist.h>

#include <gtest/gtest.h>

#include <QUndoStack>

#include <memory>

namespace {

class CloneTest : public ::testing::Test
{
protected:
    // The manager is shared by all tests, so observers registered by an earlier one must not
    // remain.
    void SetUp() override { ChangeManager::reset(); }

    // Takes ownership of the clone. A result of another type becomes a null pointer, so tests that
    // depend on the type assert it before use.
    template <typename T = Property>
    std::unique_ptr<T> clone(const Property* source)
    {
        return std::unique_ptr<T>(dynamic_cast<T*>(ClonePropertyVisitor::clone(source)));
    }
    // Lists the command texts from the oldest to the newest, including any that were undone.
    QStringList texts()
    {
        QStringList result;
        for (int i = 0; i < stack()->count(); ++i)
            result << stack()->text(i);
        return result;
    }
    QUndoStack* stack() { return document.undoStack(); }

    TestDocument document;
};

TEST_F(CloneTest, valueCopiesPushOnlyWhatDiffersFromTheInitialValue)
{
    // Zero is already the initial value of a new property, so the copy needs no command.
    PropertyInt zero(&document, 0);
    auto copy = clone<PropertyInt>(&zero);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value(), 0);
    EXPECT_EQ(stack()->count(), 0);

    PropertyInt five(&document, 5);
    auto fiveCopy = clone<PropertyInt>(&five);
    EXPECT_EQ(fiveCopy->value(), 5);
    // The copy has no parent and therefore no name, which leaves the quotes in the text empty.
    EXPECT_EQ(texts(), QStringList({"copy ''"}));
    EXPECT_EQ(fiveCopy->project(), &document);
    EXPECT_EQ(fiveCopy->parent(), nullptr);
    // Undoing the copy command takes the value back to the initial 0; the cloned object itself
    // stays.
    stack()->undo();
    EXPECT_EQ(fiveCopy->value(), 0);
}

TEST_F(CloneTest, structMembersInOrderWithUndoTextsNamingThem)
{
    PropertyStructDynamic source(&document, {});
    source.addProperty("a", new PropertyInt(&document, 3));
    // The empty string equals the initial value, so b is copied without a command and only a and c
    // appear in the texts.
    source.addProperty("b", new PropertyString(&document, ""));
    source.addProperty("c", new PropertyBool(&document, true));
    auto copy = clone<PropertyStructDynamic>(&source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->propertyNames(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(copy->get("a")->parent(), copy.get());
    EXPECT_TRUE(copy->valueEquals(source));
    EXPECT_EQ(texts(), QStringList({"copy 'a'", "copy 'c'"}));

    // Changing the copy must not reach the source, which shows that the members are separate
    // objects.
    copy->get<PropertyInt>("a")->setValueNoUndo(9);
    EXPECT_EQ(source.get<PropertyInt>("a")->value(), 3);
}

TEST_F(CloneTest, listsBecomePlainListsWithTheListsNameInUndoTexts)
{
    PropertyStructDynamic source(&document, {});
    auto* items = source.addProperty("items", new PropertyListT<PropertyInt>(&document, false, "number"));
    for (int value : {1, 2, 3})
        items->appendNoUndo(new PropertyInt(&document, value));
    auto copy = clone<PropertyStruct>(&source);
    auto* list = copy->get<PropertyList>("items");
    // The typeid comparison demands exactly PropertyList; the cast alone would also accept a
    // derived list such as the source.
    EXPECT_EQ(typeid(*list), typeid(PropertyList));
    EXPECT_EQ(list->itemTag(), "number");
    EXPECT_FALSE(list->isSorted());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(static_cast<PropertyInt*>(list->at(2))->value(), 3);
    // Three items leave three commands, each named after the list since the items have no names.
    EXPECT_EQ(texts(), QStringList({"copy 'items'", "copy 'items'", "copy 'items'"}));

    // A derived struct class is copied as a plain dynamic struct and no longer equals its source.
    auto settings = clone(document.get("entries"));
    EXPECT_EQ(typeid(*settings), typeid(PropertyList));
}

TEST_F(CloneTest, refusalsLeaveEverythingUntouched)
{
    // Each case puts one member that cannot be cloned behind a valid one, and names the error
    // expected for it.
    struct Case
    {
        const char* name;
        std::function<void(PropertyStructDynamic&)> fill;
        const char* error;
    };
    const Case cases[] = {
        {"project", [](PropertyStructDynamic& s) { s.addProperty("p", new GProject({})); },
         "cloning complete Projects is not allowed"},
        {"collection",
         [this](PropertyStructDynamic& s) { s.addProperty("c", new PropertyPresetCollection(&document, brushType())); },
         "cloning PropertyPresetCollections is not allowed"},
        {"named preset without collection",
         [this](PropertyStructDynamic& s) {
             auto* reference = s.addProperty("r", new PropertyReference(&document, sharedBrushDescription()));
             auto preset = QSharedPointer<PropertyPreset>::create(&document, brushType());
             // The name makes this preset one that belongs in a collection, but the document has
             // no brush collection to find it in.
             preset->nameProperty()->setValueNoUndo("Soft");
             reference->setValueNoUndo(preset);
         },
         "preset collection of type 'brush' does not exist"},
    };
    for (const Case& c : cases) {
        PropertyStructDynamic source(&document, {});
        // A member that could be cloned comes first, so a clone that only noticed the refusal on
        // the way would already have made a property.
        source.addProperty("first", new PropertyInt(&document, 4));
        c.fill(source);
        // Each new property takes the next id. If this probe gets 40, the probe after the refusal
        // must get 41; a higher id means that the clone created properties before it threw.
        const int before = PropertyInt(nullptr, 0).id();
        try {
            ClonePropertyVisitor::clone(&source);
            ADD_FAILURE() << c.name;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.error) << c.name;
        }
        EXPECT_EQ(stack()->count(), 0) << c.name;
        EXPECT_EQ(PropertyInt(nullptr, 0).id(), before + 1) << c.name << ": the clone created properties";
    }
    // A project is refused as the root of a clone too, not only as a member.
    EXPECT_EQ(thrownMessage([this] { ClonePropertyVisitor::clone(&document); }),
              "cloning complete Projects is not allowed");
}

TEST_F(CloneTest, namedPresetsAreSharedAndUnnamedOnesCopied)
{
    auto* brushes = new PropertyPresetCollection(&document, brushType());
    document.presetCollections()->appendNoUndo(brushes);
    auto* soft = new PropertyPreset(&document, brushType());
    soft->nameProperty()->setValueNoUndo("Soft");
    brushes->appendNoUndo(soft);
    auto* shared = document.values()->get<PropertyReference>("shared_brush");
    shared->setValueNoUndo(brushes->find("Soft"));
    auto sharedCopy = clone<PropertyReference>(shared);
    // The reference is copied but still points at the very same preset object, as the collection
    // owns the named ones.
    EXPECT_EQ(sharedCopy->value().data(), soft);

    auto* own = document.values()->get<PropertyReference>("own_brush");
    own->value()->data()->get<PropertyInt>("size")->setValueNoUndo(7);
    auto ownCopy = clone<PropertyReference>(own);
    const QSharedPointer<PropertyPreset> copied = ownCopy->value();
    // An unnamed preset belongs to its reference alone, so the copy must hold a different object
    // with the same type and equal data.
    EXPECT_NE(copied, own->value());
    EXPECT_EQ(copied->presetDescription(), brushType());
    EXPECT_TRUE(copied->data()->valueEquals(*own->value()->data()));
}

TEST_F(CloneTest, namedPresetCopyKeepsNameDataAndType)
{
    PropertyPreset preset(&document, brushType());
    preset.nameProperty()->setValueNoUndo("Hard");
    preset.data()->get<PropertyDouble>("hardness")->setValueNoUndo(0.9);
    auto copy = clone<PropertyPreset>(&preset);
    EXPECT_EQ(copy->nameProperty()->value(), "Hard");
    EXPECT_EQ(copy->presetDescription(), brushType());
    EXPECT_TRUE(copy->data()->valueEquals(*preset.data()));
    // The name and the changed hardness each need a command; size was left at its initial value
    // and needs none.
    EXPECT_EQ(texts(), QStringList({"copy ''", "copy 'hardness'"}));
}

TEST_F(CloneTest, byteArrayCopyDropsTheDataFileName)
{
    PropertyByteArray bytes(&document);
    bytes.setValueNoUndo("data");
    // The file name belongs to the source only; the copy takes over the bytes and starts without
    // one.
    bytes.setDataFileName("name");
    auto copy = clone<PropertyByteArray>(&bytes);
    EXPECT_EQ(copy->value(), "data");
    EXPECT_TRUE(copy->dataFileName().isEmpty());
}

TEST_F(CloneTest, editorsPrivateCopyOfASharedPresetInOneMacro)
{
    auto* brushes = new PropertyPresetCollection(&document, brushType());
    document.presetCollections()->appendNoUndo(brushes);
    auto* soft = new PropertyPreset(&document, brushType());
    soft->nameProperty()->setValueNoUndo("Soft");
    brushes->appendNoUndo(soft);
    auto* shared = document.values()->get<PropertyReference>("shared_brush");
    shared->setValueNoUndo(brushes->find("Soft"));
    CountingObserver observer;
    // Watches the shared preset from here to the end of the test, to show that customising never
    // changes it.
    soft->addObserver(&observer);
    {
        // The macro closes at the end of this scope, so the clone's commands and the two below
        // become a single undo step.
        GUndoMacro macro(stack(), "customise", true);
        QSharedPointer<PropertyPreset> copy(static_cast<PropertyPreset*>(ClonePropertyVisitor::clone(soft)));
        // Clearing the name makes the copy private to the reference instead of a second preset
        // called "Soft".
        copy->nameProperty()->setValue(QString(), "unname");
        shared->setValue(copy, "customise");
    }
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_FALSE(shared->value()->isNamed());
    stack()->undo();
    // Undo restores the same preset object, not an equal copy.
    EXPECT_EQ(shared->value().data(), soft);
    stack()->redo();
    // Neither the edit nor its undo and redo touched the shared preset itself.
    EXPECT_EQ(observer.changes, 0);
}

} // namespace
