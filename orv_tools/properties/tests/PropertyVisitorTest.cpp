/*
 * Checks which visit overload a property reaches when accept() is called on it, and how far the
 * default overloads walk into structs and lists. A recording visitor appends one text per call, so
 * the joined log shows both the dispatch and the order of the walk. The documents come from
 * TestDocument and get a brush collection before the walk starts. The last two tests cover the
 * answers of the plain factory and serializer base classes.
 */
#include "ChangeManager.h"
#include "PropertyBool.h"
#include "PropertyByteArray.h"
#include "PropertyCircle.h"
#include "PropertyColor.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFactory.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyIntList.h"
#include "PropertyPointF.h"
#include "PropertyPolygon.h"
#include "PropertyPresetCollection.h"
#include "PropertyRect.h"
#include "PropertyReference.h"
#include "PropertySerializer.h"
#include "PropertySizeF.h"
#include "PropertyString.h"
#include "PropertyStringList.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"
#include "PropertyVisitor.h"
#include "TestDocument.h"

#include <gtest/gtest.h>

namespace {

// Records the overload reached for every value; structs and lists are left to the defaults.
class RecordingVisitor : public PropertyVisitor
{
public:
    // One entry per recorded call, in call order. Tests compare the order as well as the content,
    // so overrides must append and never sort or merge.
    QStringList calls;

    void visit(PropertyIntList*) override { calls << "IntList"; }
    void visit(PropertyStringList*) override { calls << "StringList"; }
    void visit(PropertyReference*) override { calls << "Reference"; }
    void visit(PropertyByteArray*) override { calls << "ByteArray"; }
    void visit(PropertyRect*) override { calls << "Rect"; }
    void visit(PropertyPolygon*) override { calls << "Polygon"; }
    void visit(PropertyCircle*) override { calls << "Circle"; }
    void visit(PropertyFilename*) override { calls << "Filename"; }
    void visit(PropertyEnum*) override { calls << "Enum"; }
    void visit(PropertyColor*) override { calls << "Color"; }
    void visit(PropertyVector3D*) override { calls << "Vector3D"; }
    void visit(PropertySizeF*) override { calls << "SizeF"; }
    void visit(PropertyPointF*) override { calls << "PointF"; }
    void visit(PropertyDouble*) override { calls << "Double"; }
    void visit(PropertyUnsignedLongLong*) override { calls << "UnsignedLongLong"; }
    void visit(PropertyUnsignedInt*) override { calls << "UnsignedInt"; }
    // Int and String also log their value, which lets a test tell equal kinds apart: two names
    // come out as String:a and String:b, and their order becomes visible.
    void visit(PropertyInt* property) override { calls << QStringLiteral("Int(%1)").arg(property->value()); }
    void visit(PropertyString* property) override { calls << "String:" + property->value(); }
    void visit(PropertyBool*) override { calls << "Bool"; }
};

// The expected list follows the order of addProperty in the TestDocument constructor, after the
// preset collections. The empty entries list leaves no trace between settings and names.
// References are logged but not entered, because the recording override does not descend into
// their presets. A property added to TestDocument needs its entry here at the same position.
TEST(PropertyVisitor, defaultsWalkEveryStructAndListInOrder)
{
    ChangeManager::reset();
    TestDocument document;
    auto* brushes = new PropertyPresetCollection(&document, brushType());
    document.presetCollections()->appendNoUndo(brushes);
    auto* soft = new PropertyPreset(&document, brushType());
    soft->nameProperty()->setValueNoUndo("Soft");
    brushes->appendNoUndo(soft);
    auto* names = document.get<PropertyList>("names");
    // Appended as b, a but expected as a, b: this list is created sorted, so the walk shows the
    // sorted order and not the order of insertion.
    names->appendNoUndo(new TextItem(&document, "b"));
    names->appendNoUndo(new TextItem(&document, "a"));

    RecordingVisitor visitor;
    document.accept(visitor);
    // Joined into one string so that a failure prints two comparable lines of text.
    EXPECT_EQ(visitor.calls.join(',').toStdString(),
              QStringList({"String:Soft", "Int(0)", "Double", // preset_collections
                           "Int(0)", "Bool", "String:", "Double", "Filename", "Filename", "Filename", "Filename",
                           "Enum", "Color", "Vector3D", "SizeF", "PointF", "UnsignedInt", "UnsignedLongLong",
                           "Reference", "Reference",                   // values
                           "String:", "Int(0)", "String:a", "String:b", // settings, entries, names
                           "Rect", "Circle", "Polygon", "StringList", "IntList", "ByteArray"})
                  .join(',')
                  .toStdString());
}

// Expected start of the log: String: is the empty name of the preset, the first struct is its
// data, and the second is the values struct. The members of both are missing because the override
// does not walk on. The root document adds no entry of its own, so it does not pass through the
// PropertyStruct overload.
TEST(PropertyVisitor, overridingTheStructOverloadStopsOnlyPlainStructs)
{
    ChangeManager::reset();
    struct StructStopper : RecordingVisitor
    {
        using RecordingVisitor::visit;
        // Declaring one visit overload here would hide the inherited ones from name lookup, hence
        // the using declaration before it.
        void visit(PropertyStruct*) override { calls << "struct"; }
    } visitor;
    TestDocument document;
    auto* brushes = new PropertyPresetCollection(&document, brushType());
    document.presetCollections()->appendNoUndo(brushes);
    brushes->appendNoUndo(new PropertyPreset(&document, brushType()));
    document.accept(visitor);
    // The preset is still walked by its own default; its data struct is not.
    EXPECT_EQ(visitor.calls.mid(0, 3), QStringList({"String:", "struct", "struct"}));
}

// Both containers are built without a project, so this also shows that walking an empty list or
// struct needs none.
TEST(PropertyVisitor, emptyContainersMakeNoFurtherCalls)
{
    RecordingVisitor visitor;
    PropertyList list(nullptr, false, "item");
    PropertyStructDynamic structure(nullptr, {});
    list.accept(visitor);
    structure.accept(visitor);
    EXPECT_TRUE(visitor.calls.isEmpty());
}

TEST(PropertyVisitor, baseFactoryAnswers)
{
    // Overrides just two methods, so the three calls below reach the implementations of the base
    // class.
    struct Minimal : PropertyFactory
    {
        Property* create(const QString&, PropertyList*) override { return nullptr; }
        PropertyEnumElement enumElement(PropertyDescriptionEnum*, const QString&) override { return {}; }
    } factory;
    EXPECT_TRUE(factory.canCreate("anything"));
    EXPECT_EQ(factory.createPreset("brush"), nullptr);
    EXPECT_TRUE(factory.loadBinaryLargeObject("blob").isEmpty());
}

TEST(PropertyVisitorDeathTest, baseSerializerEndsTheProcess)
{
    // The threadsafe style runs the test binary again for the dying statement instead of
    // continuing in a plain fork, so it does not depend on the state of other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PropertySerializer serializer;
    // The expected text is a regular expression matched against the error output of the child
    // process, so the literal parentheses need escaping.
    EXPECT_DEATH(serializer.saveBinaryLargeObject("b1", QByteArray("x")),
                 "PropertySerializer::saveBinaryLargeObject called on the base \\(no-op\\) serializer for blob 'b1'");
}

} // namespace
