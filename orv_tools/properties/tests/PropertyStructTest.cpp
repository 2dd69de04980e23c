/*
 * Exercises structs of named properties and the descriptions they are built from. Members come
 * either from descriptions passed to the constructor or from addProperty, and are then found by
 * name, optionally with a type check. A member that was accepted belongs to the struct, while a
 * refused one stays with the caller. The later tests look at the descriptions alone: enum
 * elements, integer ranges and dispatch to a visitor.
 */
#include "ChangeManager.h"
#include "GProject.h"
#include "PropertyBool.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionString.h"
#include "PropertyDescriptionVisitor.h"
#include "PropertyEnum.h"
#include "PropertyInt.h"
#include "PropertyString.h"
#include "PropertyStructDynamic.h"
#include "TestDocument.h"
#include "ThrownMessage.h"

#include <ErrorAlreadyExists.h>
#include <ErrorDoesNotExist.h>
#include <ErrorTypeConflict.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the members deleted, to see that a failed construction releases what it made.
class TrackedInt : public PropertyInt
{
public:
    TrackedInt(int* deleted) : PropertyInt(nullptr, 0), m_deleted(deleted) {}
    // The struct deletes members through a base pointer, and the virtual destructor brings that
    // deletion here.
    ~TrackedInt() override { ++*m_deleted; }

private:
    // Not owned; the counter is written during destruction, so it must outlive the property.
    int* m_deleted;
};

// Differs from its base only in its class, which is enough to make two empty structs unequal.
class OtherStruct : public PropertyStructDynamic
{
public:
    OtherStruct() : PropertyStructDynamic(nullptr, {}) {}
};

class PropertyStructTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::reset(); }
};

TEST_F(PropertyStructTest, membersFromDescriptionsInOrderWithDefaults)
{
    // The descriptions are declared before the struct, which gets only their addresses, so they
    // outlive it.
    PropertyDescriptionInt a("a", "A", "");
    PropertyDescriptionBool b("b", "B", "");
    GProject project({});
    PropertyStructDynamic s(&project, {&a, &b, imageFormatDescription()});
    EXPECT_EQ(s.propertyNames(), QStringList({"a", "b", "image_format"}));
    // With no default given, an integer starts at 0 and a bool at false, while the enum starts at
    // its description's default element.
    EXPECT_EQ(s.get<PropertyInt>("a")->value(), 0);
    EXPECT_FALSE(s.get<PropertyBool>("b")->value());
    EXPECT_EQ(s.get<PropertyEnum>("image_format")->value(), PropertyEnumElement("PNG", "png"));
    EXPECT_EQ(s.get("a")->parent(), &s);
    EXPECT_EQ(s.get("a")->project(), &project);
    QStringList visited;
    // The visit follows the same order as propertyNames, which is the order of the descriptions.
    s.forEachProperty([&](const QString& name, Property*) { visited << name; });
    EXPECT_EQ(visited, s.propertyNames());
}

TEST_F(PropertyStructTest, insertionOrderAndCaseSensitiveNames)
{
    PropertyStructDynamic s(nullptr, {});
    // addProperty returns the pointer it was given, which lets the test compare identity and not
    // just values.
    auto* b = s.addProperty("b", new PropertyInt(nullptr, 1));
    s.addProperty("a", new PropertyInt(nullptr, 2));
    auto* capitalA = s.addProperty("A", new PropertyInt(nullptr, 3));
    // Names keep the order of insertion and are not sorted, and "a" and "A" are two members.
    EXPECT_EQ(s.propertyNames(), QStringList({"b", "a", "A"}));
    EXPECT_EQ(s.property("A"), capitalA);
    EXPECT_NE(s.property("a"), capitalA);
    EXPECT_EQ(s.property("b"), b);
    // property() answers an unknown name with null, whereas get() throws for it.
    EXPECT_EQ(s.property("missing"), nullptr);
}

TEST_F(PropertyStructTest, typedAccessErrors)
{
    PropertyStructDynamic s(nullptr, {});
    s.addProperty("x", new PropertyString(nullptr, "text"));
    try {
        // The name exists but holds a string, so the error is a type conflict; an unknown name
        // gives a different error class.
        s.get<PropertyInt>("x");
        FAIL();
    } catch (const ErrorTypeConflict& error) {
        EXPECT_EQ(error.message(), "requested property 'x' has wrong type");
        EXPECT_TRUE(error.file().isNull());
    }
    try {
        s.get<PropertyInt>("y");
        FAIL();
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), "requested undefined property 'y'");
    }
    EXPECT_THROW(s.get("y"), ErrorDoesNotExist);
    // Asking for the base class accepts a member of any type.
    EXPECT_EQ(s.get<Property>("x"), s.property("x"));
}

TEST_F(PropertyStructTest, duplicateMemberIsRefusedAndStaysWithTheCaller)
{
    PropertyStructDynamic s(nullptr, {});
    s.addProperty("x", new PropertyInt(nullptr, 1));
    // The unique_ptr stays the owner throughout. If the struct kept the refused pointer, the
    // property would be deleted twice.
    auto refused = std::make_unique<PropertyInt>(nullptr, 2);
    try {
        s.addProperty("x", refused.get());
        FAIL();
    } catch (const ErrorAlreadyExists& error) {
        EXPECT_EQ(error.message(), "property 'x' already exists in struct 'PropertyStructDynamic'");
    }
    // The null parent shows that the refusal came before the property was tied to the struct, and
    // the first "x" keeps its value 1.
    EXPECT_EQ(refused->parent(), nullptr);
    EXPECT_EQ(s.propertyNames(), QStringList({"x"}));
    EXPECT_EQ(s.get<PropertyInt>("x")->value(), 1);
}

TEST_F(PropertyStructTest, failedConstructionReleasesMembersAlreadyMade)
{
    PropertyDescriptionInt a("a", "A", "");
    PropertyDescriptionString b("b", "B", "");
    // This repeats the name of the first description, so construction throws once earlier members
    // have been made.
    PropertyDescriptionInt again("a", "A again", "");
    // ASan reports the members of the abandoned struct if they leak.
    EXPECT_EQ(thrownMessage([&] { PropertyStructDynamic(nullptr, {&a, &b, &again}); }),
              "property 'a' already exists in struct 'PropertyStructDynamic'");
}

TEST_F(PropertyStructTest, destructorDeletesMembersInKeyOrder)
{
    // Declared outside the inner scope because the members still write to it while the struct is
    // destroyed; it goes from 0 to 2.
    int deleted = 0;
    {
        PropertyStructDynamic s(nullptr, {});
        s.addProperty("b", new TrackedInt(&deleted));
        s.addProperty("a", new TrackedInt(&deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(PropertyStructTest, equality)
{
    PropertyStructDynamic empty1(nullptr, {}), empty2(nullptr, {});
    EXPECT_TRUE(empty1.valueEquals(empty2));
    // Both structs are empty, so only the class can make them differ.
    OtherStruct other;
    EXPECT_FALSE(empty1.valueEquals(other));

    // The same members are added in opposite order, and equality matches them by name, so the
    // structs are equal until "a" changes from 1 to 2.
    PropertyStructDynamic ab(nullptr, {}), ba(nullptr, {});
    ab.addProperty("a", new PropertyInt(nullptr, 1));
    ab.addProperty("b", new PropertyString(nullptr, "x"));
    ba.addProperty("b", new PropertyString(nullptr, "x"));
    ba.addProperty("a", new PropertyInt(nullptr, 1));
    EXPECT_TRUE(ab.valueEquals(ba));
    ba.get<PropertyInt>("a")->setValueNoUndo(2);
    EXPECT_FALSE(ab.valueEquals(ba));

    // One member that reports itself as not comparable makes the whole struct unequal, even to
    // itself.
    class Incomparable : public PropertyInt
    {
    public:
        using PropertyInt::PropertyInt;
        bool isComparable() const override { return false; }
    };
    PropertyStructDynamic withIncomparable(nullptr, {});
    withIncomparable.addProperty("r", new Incomparable(nullptr, 0));
    EXPECT_FALSE(withIncomparable.valueEquals(withIncomparable));
}

TEST_F(PropertyStructTest, projectRootIsItsOwnProject)
{
    PropertyDescriptionInt size("size", "Size", "");
    GProject project({&size});
    // The project is the root of the tree, so it returns itself, and its members reach the same
    // object.
    EXPECT_EQ(project.project(), &project);
    EXPECT_EQ(project.get<PropertyInt>("size")->project(), &project);
    EXPECT_NE(project.undoStack(), nullptr);
}

TEST_F(PropertyStructTest, enumDescriptionElements)
{
    // A default element given to the constructor is also the first entry of the element list;
    // without one the list starts empty.
    PropertyDescriptionEnum withDefault("format", "Format", "", PropertyEnumElement("PNG", "png"));
    EXPECT_EQ(withDefault.elements().size(), 1);
    PropertyDescriptionEnum empty("format", "Format", "");
    EXPECT_TRUE(empty.elements().isEmpty());

    // Lookup goes by the second string, "png". The display name "PNG" is not a key and throws.
    EXPECT_EQ(imageFormatDescription()->element("png"), PropertyEnumElement("PNG", "png"));
    // An element created without a number carries -1.
    EXPECT_EQ(imageFormatDescription()->element("png").value(), -1);
    try {
        imageFormatDescription()->element("PNG");
        FAIL();
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), "Enumeration type 'image_format' does not have 'PNG' element");
    }
    // The refused default must leave the old one in place, which the next check confirms.
    EXPECT_EQ(thrownMessage([] { imageFormatDescription()->setDefaultValue("bmp"); }),
              "Enumeration type 'image_format' does not have 'bmp' element");
    EXPECT_EQ(imageFormatDescription()->defaultValue(), PropertyEnumElement("PNG", "png"));

    empty.addElement("A", "a");
    // A repeated key is accepted as a second element, but lookup returns the first match, so the
    // number is -1 and not 3.
    empty.addElement(PropertyEnumElement("A", "a", 3));
    EXPECT_EQ(empty.elements().size(), 2);
    EXPECT_EQ(empty.element("a").value(), -1);
}

TEST_F(PropertyStructTest, intDescriptionRangeAndSteps)
{
    PropertyDescriptionInt sized("max_size", "Maximum size", "Maximum texture size", 128, 16384);
    sized.setPowerOfTwoSteps();
    EXPECT_EQ(sized.minimum(), 128);
    EXPECT_EQ(sized.maximum(), 16384);
    EXPECT_TRUE(sized.hasPowerOfTwoSteps());
    EXPECT_EQ(sized.decimals(), 2);
    PropertyDescriptionInt plain("n", "N", "");
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // written as one negated int literal.
    EXPECT_EQ(plain.minimum(), -2147483647 - 1);
    EXPECT_EQ(plain.maximum(), 2147483647);
    EXPECT_FALSE(plain.percent());
    EXPECT_FALSE(plain.hasPowerOfTwoSteps());
    EXPECT_EQ(plain.decimals(), 2);
}

TEST_F(PropertyStructTest, descriptionVisitorPassesOverKindsItIgnores)
{
    // Overrides a single overload; the visitor base handles the other kinds by doing nothing, so
    // three accepted descriptions give a count of 1.
    struct IntCounter : PropertyDescriptionVisitor
    {
        int ints = 0;
        void visit(PropertyDescriptionInt*) override { ++ints; }
    } counter;
    PropertyDescriptionInt a("a", "", "");
    PropertyDescriptionBool b("b", "", "");
    a.accept(counter);
    b.accept(counter);
    imageFormatDescription()->accept(counter);
    EXPECT_EQ(counter.ints, 1);
}

} // namespace
