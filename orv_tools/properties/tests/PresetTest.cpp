/*
 * Checks the rules for presets, the collections that hold them and the references that point at
 * them. Most rules are rows of one table: each row runs a small action on a fresh document with an
 * empty brush collection and returns a string, which is compared with the expected text. Errors
 * are turned into "type: message" strings, so a row can check the refusal and the state left
 * behind in one go. Two further tests cover the descriptions from which presets are made.
 */
#include "ChangeManager.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyInt.h"
#include "PropertyListT.h"
#include "PropertyPresetCollection.h"
#include "PropertyReference.h"
#include "TestDocument.h"

#include <ErrorAlreadyExists.h>
#include <ErrorDoesNotExist.h>
#include <ErrorTypeConflict.h>

#include <gtest/gtest.h>

#include <QUndoStack>

#include <QRegularExpression>

#include <functional>
#include <typeinfo>

namespace {

// Presets take the description as a plain pointer, so a static object keeps it alive for the whole
// run.
PropertyDescriptionPreset* penType()
{
    static PropertyDescriptionPreset type("pen", "A pen");
    return &type;
}

// The starting point of a table row: a document whose brush collection exists but is empty.
struct Scenario
{
    TestDocument document;
    PropertyPresetCollection* brushes = nullptr;

    Scenario()
    {
        auto* collection = new PropertyPresetCollection(&document, brushType());
        // Added without undo, so the stack is empty when a row starts and its counts cover only
        // the row's own actions.
        document.presetCollections()->appendNoUndo(collection);
        brushes = collection;
    }
    // The caller must hand the result on, to a collection or a shared pointer, or delete it.
    PropertyPreset* preset(const QString& name, PropertyDescriptionPreset* type = brushType())
    {
        auto* result = new PropertyPreset(&document, type);
        result->nameProperty()->setValueNoUndo(name);
        return result;
    }
    QUndoStack* stack() { return document.undoStack(); }
    PropertyReference* reference() { return document.values()->get<PropertyReference>("shared_brush"); }
};

// Returns an empty string if the action throws nothing; exceptions other than Error pass through.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        // The mangled name of a global class starts with its length, as in "17ErrorDoesNotExist",
        // so the leading digits are cut off to leave the class name.
        return QString::fromLatin1(typeid(error).name()).remove(QRegularExpression("^[0-9]+")) + ": " + error.message();
    }
    return QString();
}

// Many rows append a count directly to their text, so a trailing digit in an expected string is
// usually the number of undo commands or collections.
TEST(Presets, scenarios)
{
    ChangeManager::reset();
    struct Case
    {
        const char* name;
        std::function<QString(Scenario&)> run;
        const char* expected;
    };
    const Case cases[] = {
        {"root of an empty description list has only the collections",
         [](Scenario&) {
             GProject project({});
             return project.propertyNames().join(',') + QString::number(project.presetCollections()->count());
         },
         "preset_collections0"},
        {"unknown collection type",
         [](Scenario& s) { return errorOf([&] { s.document.presetCollection("pencil"); }); },
         "ErrorDoesNotExist: preset collection of type 'pencil' does not exist"},
        {"names are case-sensitive; a repeated name is refused",
         [](Scenario& s) {
             s.brushes->append(s.preset("a"), QString());
             s.brushes->append(s.preset("A"), QString());
             auto* again = s.preset("A");
             const QString error = errorOf([&] { s.brushes->append(again, QString()); });
             // The collection refused the preset and did not take it over, so the test still has
             // to delete it.
             delete again;
             return s.brushes->presetNames().join(',') + " / " + error;
         },
         "a,A / ErrorAlreadyExists: property preset 'A' already exists in 'brush'"},
        {"unnamed preset is refused even with an undo text",
         [](Scenario& s) {
             auto* unnamed = s.preset(QString());
             const QString error = errorOf([&] { s.brushes->append(unnamed, "add"); });
             delete unnamed;
             // The count of 0 shows that the refusal came before any command was pushed.
             return error + QString::number(s.stack()->count());
         },
         "Error: cannot add unnamed property preset to collection 'brush'0"},
        {"default undo texts",
         [](Scenario& s) {
             // No undo text is passed here, so both commands build their own from the type and the
             // name of the preset.
             s.brushes->append(s.preset("Soft"), QString());
             s.brushes->removePreset("Soft", QString());
             return s.stack()->text(0) + " / " + s.stack()->text(1);
         },
         "Add brush Soft / Remove brush Soft"},
        {"removing a missing preset pushes nothing",
         [](Scenario& s) {
             return errorOf([&] { s.brushes->removePreset("Nope", "remove"); }) + QString::number(s.stack()->count());
         },
         "ErrorDoesNotExist: property preset 'Nope' not found in 'brush'0"},
        {"a name present twice after reading is removed twice",
         [](Scenario& s) {
             // Unlike append, appendNoUndo accepts a repeated name. The removal then pushes one
             // command for each match, which gives the 2 behind "Other".
             s.brushes->appendNoUndo(s.preset("Twin"));
             s.brushes->appendNoUndo(s.preset("Twin"));
             s.brushes->appendNoUndo(s.preset("Other"));
             s.brushes->removePreset("Twin", "remove");
             return s.brushes->presetNames().join(',') + QString::number(s.stack()->count());
         },
         "Other2"},
        {"reference refuses another type and keeps its preset",
         [](Scenario& s) {
             // Held so that the reference can be checked for the same object after the refusal,
             // not just an equal one.
             const QSharedPointer<PropertyPreset> before = s.reference()->value();
             const auto pen = QSharedPointer<PropertyPreset>(s.preset("P", penType()));
             const QString error = errorOf([&] { s.reference()->setValue(pen, "set"); });
             return error + (s.reference()->value() == before ? " kept" : " lost");
         },
         "ErrorTypeConflict: cannot assign type 'pen' to reference property of type 'brush' kept"},
        {"reference refuses null",
         [](Scenario& s) { return errorOf([&] { s.reference()->setValue({}, "set"); }); },
         "Error: reference property may not be set to NULL"},
        {"setting the held preset pushes nothing",
         [](Scenario& s) {
             // Assigning what is already there is no change and must not leave an empty step on
             // the undo stack.
             s.reference()->setValue(s.reference()->value(), "same");
             return QString::number(s.stack()->count());
         },
         "0"},
        {"references to distinct equal presets differ; references never compare",
         [](Scenario& s) {
             // Both references hold their own unnamed brush preset with equal data. The presets
             // compare equal, yet the references do not, and they report that they are not
             // comparable.
             PropertyReference other(&s.document, sharedBrushDescription());
             const bool presetsEqual = other.value()->valueEquals(*s.reference()->value());
             return QString("%1 %2 %3")
                 .arg(presetsEqual)
                 .arg(other.valueEquals(*s.reference()))
                 .arg(s.reference()->isComparable());
         },
         "1 0 0"},
        {"a new reference holds an unnamed preset of its type",
         [](Scenario& s) {
             // A reference is never empty: without any assignment it already holds a preset with
             // the members that its type describes.
             const QSharedPointer<PropertyPreset> preset = s.reference()->value();
             return QString("%1 %2 %3")
                 .arg(preset->isNamed())
                 .arg(preset->presetDescription()->typeName())
                 .arg(preset->data()->propertyNames().join(','));
         },
         "0 brush size,hardness"},
        {"an empty collection gives way to a new one of its type",
         [](Scenario& s) {
             // The first collection holds nothing, so a second one of the same type takes its
             // place and the count stays at 1.
             auto* replacement = new PropertyPresetCollection(&s.document, brushType());
             s.document.presetCollections()->appendNoUndo(replacement);
             return QString::number(s.document.presetCollections()->count()) +
                    (s.document.presetCollection("brush") == replacement ? " replaced" : " kept");
         },
         "1 replaced"},
        {"a filled collection refuses a second one of its type",
         [](Scenario& s) {
             // One preset is enough to protect the collection from being replaced; the refused
             // second one remains the test's to delete.
             s.brushes->appendNoUndo(s.preset("Soft"));
             auto* second = new PropertyPresetCollection(&s.document, brushType());
             const QString error = errorOf([&] { s.document.presetCollections()->appendNoUndo(second); });
             delete second;
             return error;
         },
         "ErrorAlreadyExists: preset collection of type 'brush' already exists"},
        {"collections are written under their type name",
         [](Scenario& s) { return s.document.presetCollections()->itemTagFor(s.brushes); }, "brush_list"},
        {"find, contains and names",
         [](Scenario& s) {
             s.brushes->appendNoUndo(s.preset("Soft"));
             return QString("%1 %2 %3")
                 .arg(s.brushes->contains("Soft"))
                 .arg(s.brushes->contains("soft"))
                 .arg(s.brushes->find("Soft")->nameProperty()->value());
         },
         "1 0 Soft"},
    };
    for (const Case& c : cases) {
        // A new scenario for each row keeps presets and undo commands of one row out of the next.
        Scenario scenario;
        EXPECT_EQ(c.run(scenario), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(Presets, presetTypeOwnsItsDescriptions)
{
    PropertyDescriptionPreset type("stamp", "");
    // The preset type takes over an accepted description, so the test does not delete this one.
    type.addPropertyDescription(new PropertyDescriptionInt("size", "Size", ""));
    auto* duplicate = new PropertyDescriptionInt("size", "Size", "");
    EXPECT_EQ(errorOf([&] { type.addPropertyDescription(duplicate); }),
              "ErrorAlreadyExists: property 'size' already exists in preset 'stamp'");
    // The refused duplicate was not taken over and has to be deleted here.
    delete duplicate;
    EXPECT_EQ(errorOf([&] { type.propertyDescription("angle"); }),
              "ErrorDoesNotExist: property 'angle' does not exist in preset 'stamp'");
    EXPECT_EQ(type.propertyDescription("size")->name(), "size");
    // The first constructor argument is the type name that the messages above show; the name of
    // the description itself stays empty.
    EXPECT_TRUE(type.name().isEmpty());
}

TEST(Presets, presetDescriptionCannotMakeAStructMember)
{
    PropertyDescriptionInt before("before", "", "");
    // The int description is an acceptable member, so the error comes from the preset type behind
    // it.
    EXPECT_EQ(errorOf([&] { PropertyStructDynamic(nullptr, {&before, brushType()}); }),
              "Error: PropertyStruct may not contain a preset property");
}

} // namespace
