/*
 * Exercises properties that hold one value: equality by type, edits with and without undo, ids,
 * ordering by text, and file names in variants and streams. Equality runs from a table of named
 * cases, each comparing two properties built from given values. The edit tests watch both the undo
 * stack and an observer, because an edit that changes nothing must leave both untouched.
 */
#include "ChangeManager.h"
#include "CountingObserver.h"
#include "EqualByRule.h"
#include "GProject.h"
#include "PropertyBool.h"
#include "PropertyColor.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyPointF.h"
#include "PropertySizeF.h"
#include "PropertyString.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"

#include <ErrorTypeConflict.h>

#include <gtest/gtest.h>

#include <QUndoStack>
#include <QBuffer>
#include <QDataStream>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

// NaN is unequal to itself, which makes it the probe for whether a type compares by plain
// floating-point rules.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The function-local static gives every caller the same description, so it outlives the properties
// that point to it.
PropertyDescriptionEnum* formatDescription()
{
    static PropertyDescriptionEnum description("image_format", "Image format", "Image format of packed textures",
                                               PropertyEnumElement("PNG", "png"));
    // The description starts with its default as the only element, so the size is 1 on the first
    // call alone. Without the check each call would append another JPEG.
    if (description.elements().size() == 1)
        description.addElement("JPEG", "jpeg");
    return &description;
}

// An enum property needs a description as well as a value, so it gets its own helper beside
// equalByRule. It writes with setValueNoUndo because the cases include elements that setValue
// would refuse, such as display name "png" with key "png".
bool enumEqualByRule(const PropertyEnumElement& a, const PropertyEnumElement& b)
{
    PropertyEnum first(nullptr, formatDescription());
    PropertyEnum second(nullptr, formatDescription());
    first.setValueNoUndo(a);
    second.setValueNoUndo(b);
    return first.valueEquals(second);
}

// The comparison is stored as a callable so that it runs inside the loop, where a failure is
// reported with the name of its case.
struct EqualityCase
{
    const char* name;
    std::function<bool()> equal;
    bool expected;
};

class PropertyValueTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::reset(); }
};

TEST_F(PropertyValueTest, equalityRuleOfEveryValueType)
{
    const float oneFloat = 1.0f;
    // The smallest float above 1, about 1.00000012. Vectors compare exactly, so even this step
    // makes them differ.
    const float nextFloat = std::nextafter(oneFloat, 2.0f);
    // Doubles and vectors compare exactly, while points and sizes allow a small tolerance. For a
    // point, 1.0 against 1.0 + 1e-13 is equal and so is 0 against 1e-13, but 0 against 2e-12 is
    // not. The large integers catch narrowing: 4000000000 exceeds a signed int, and 2^63 and 2^63
    // + 1 would become the same number as doubles.
    const EqualityCase cases[] = {
        {"int same", [] { return equalByRule<PropertyInt>(7, 7); }, true},
        {"int differs", [] { return equalByRule<PropertyInt>(7, 8); }, false},
        {"unsigned", [] { return equalByRule<PropertyUnsignedInt>(4000000000u, 4000000000u); }, true},
        {"unsigned long long", [] { return equalByRule<PropertyUnsignedLongLong>(1ull << 63, (1ull << 63) + 1); }, false},
        {"bool", [] { return equalByRule<PropertyBool>(true, false); }, false},
        {"double exact", [] { return equalByRule<PropertyDouble>(0.1, 0.1); }, true},
        {"double no fuzz", [] { return equalByRule<PropertyDouble>(1.0, 1.0 + 1e-15); }, false},
        {"double +0 -0", [] { return equalByRule<PropertyDouble>(0.0, -0.0); }, true},
        {"double NaN NaN", [] { return equalByRule<PropertyDouble>(nan, nan); }, false},
        {"double NaN 1", [] { return equalByRule<PropertyDouble>(nan, 1.0); }, false},
        {"string case", [] { return equalByRule<PropertyString>("a", "A"); }, false},
        {"string same", [] { return equalByRule<PropertyString>("abc", "abc"); }, true},
        {"file name case", [] { return equalByRule<PropertyFilename>(GFileName("a/B"), GFileName("a/b")); }, false},
        {"file name slashes", [] { return equalByRule<PropertyFilename>(GFileName("a/b"), GFileName("a\\b")); }, false},
        {"file name same", [] { return equalByRule<PropertyFilename>(GFileName("a/b"), GFileName("a/b")); }, true},
        {"point relative 1e-13", [] { return equalByRule<PropertyPointF>({1.0, 2.0}, {1.0 + 1e-13, 2.0}); }, true},
        {"point near zero", [] { return equalByRule<PropertyPointF>({0, 0}, {1e-13, 0}); }, true},
        {"point off zero", [] { return equalByRule<PropertyPointF>({0, 0}, {2e-12, 0}); }, false},
        {"point x and y", [] { return equalByRule<PropertyPointF>({1.0, 0.0}, {1.0 + 1e-13, 1e-13}); }, true},
        {"point y off zero", [] { return equalByRule<PropertyPointF>({0.0, 0.0}, {0.0, 2e-12}); }, false},
        {"point NaN", [] { return equalByRule<PropertyPointF>({nan, 0}, {nan, 0}); }, false},
        {"size fuzzy", [] { return equalByRule<PropertySizeF>({3.0, 4.0}, {3.0 * (1 + 1e-14), 4.0}); }, true},
        {"size differs", [] { return equalByRule<PropertySizeF>({3.0, 4.0}, {3.0, 4.001}); }, false},
        {"vector last bit", [=] { return equalByRule<PropertyVector3D>({oneFloat, 0, 0}, {nextFloat, 0, 0}); }, false},
        {"vector same", [] { return equalByRule<PropertyVector3D>({1, 2, 3}, {1, 2, 3}); }, true},
        {"vector NaN", [] { return equalByRule<PropertyVector3D>({float(nan), 0, 0}, {float(nan), 0, 0}); }, false},
        {"color same", [] { return equalByRule<PropertyColor>(QColor(1, 2, 3), QColor(1, 2, 3)); }, true},
        {"color alpha", [] { return equalByRule<PropertyColor>(QColor(1, 2, 3), QColor(1, 2, 3, 4)); }, false},
        {"enum value ignored",
         [] { return enumEqualByRule(PropertyEnumElement("PNG", "png", 1), PropertyEnumElement("PNG", "png", 2)); },
         true},
        {"enum display name",
         [] { return enumEqualByRule(PropertyEnumElement("png", "png"), PropertyEnumElement("PNG", "png")); }, false},
    };
    for (const EqualityCase& c : cases)
        EXPECT_EQ(c.equal(), c.expected) << c.name;
}

TEST_F(PropertyValueTest, valueEqualsNeedsTheSameValueType)
{
    PropertyInt signedValue(nullptr, 3);
    PropertyUnsignedInt unsignedValue(nullptr, 3);
    // Both directions are checked because each call is answered by a different class; the equal
    // number 3 does not make up for the differing type.
    EXPECT_FALSE(signedValue.valueEquals(unsignedValue));
    EXPECT_FALSE(unsignedValue.valueEquals(signedValue));
}

TEST_F(PropertyValueTest, enumValueKeepsStoredNumberOnEqualElement)
{
    PropertyEnum property(nullptr, formatDescription());
    // The property already holds PNG with the number -1. The number takes no part in equality, so
    // the assignment counts as no change and the 5 is dropped.
    property.setValueNoUndo(PropertyEnumElement("PNG", "png", 5));
    EXPECT_EQ(property.value().value(), -1);
}

TEST_F(PropertyValueTest, setValueRecordsOnlyRealChanges)
{
    GProject project({});
    QUndoStack* stack = project.undoStack();
    PropertyInt value(&project, 1);
    CountingObserver observer;
    value.addObserver(&observer);

    // Writing the value already held must neither push a command nor notify; the change from 1 to
    // 2 below does each once.
    value.setValue(1, "same");
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(observer.changes, 0);

    value.setValue(2, "edit");
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(value.value(), 2);
    EXPECT_EQ(observer.changes, 1);
}

TEST_F(PropertyValueTest, settingNaNIsAlwaysAnEditAndNeverMerges)
{
    GProject project({});
    PropertyDouble value(&project, nan);
    CountingObserver observer;
    value.addObserver(&observer);
    // NaN never equals the old value, so both calls count as changes. They must also stay separate
    // commands, giving 2 although they edit the same property in a row.
    value.setValue(nan, "first");
    value.setValue(nan, "second");
    EXPECT_EQ(project.undoStack()->count(), 2);
    EXPECT_EQ(observer.changes, 2);
}

TEST_F(PropertyValueTest, enumSetValueAcceptsOnlyElementsOfItsDescription)
{
    GProject project({});
    PropertyEnum format(&project, formatDescription());
    EXPECT_EQ(format.value(), PropertyEnumElement("PNG", "png"));

    // An equal element is accepted even though it is a new object, since membership goes by
    // content and not by identity.
    format.setValue(PropertyEnumElement("JPEG", "jpeg"), "format");
    EXPECT_EQ(project.undoStack()->count(), 1);
    project.undoStack()->undo();
    EXPECT_EQ(format.value(), PropertyEnumElement("PNG", "png"));

    try {
        // The key "jpeg" exists, but its display name is "JPEG", and both have to match.
        format.setValue(PropertyEnumElement("jpeg", "jpeg"), "format");
        FAIL() << "no error";
    } catch (const ErrorTypeConflict& error) {
        EXPECT_EQ(error.message(), "jpeg (jpeg) is not an element of enum image_format");
    }
    EXPECT_EQ(format.value(), PropertyEnumElement("PNG", "png"));
    EXPECT_EQ(project.undoStack()->count(), 1);
    // The index matters as much as the count. The JPEG command was undone, so a wrongly pushed
    // command would replace it and still leave a count of 1, but would move the index to 1.
    EXPECT_EQ(project.undoStack()->index(), 0);
}

TEST_F(PropertyValueTest, propertyWithoutProjectIsWrittenWithoutUndo)
{
    PropertyString text(nullptr, "a");
    CountingObserver observer;
    text.addObserver(&observer);
    // Without a project there is no undo stack, yet an equal value is still filtered out before
    // observers are told.
    text.setValue("a", "same");
    EXPECT_EQ(observer.changes, 0);
    text.setValue("b", "edit");
    EXPECT_EQ(text.value(), "b");
    EXPECT_EQ(observer.changes, 1);
}

TEST_F(PropertyValueTest, idsAreConsecutiveAndNeverReused)
{
    auto first = std::make_unique<PropertyInt>(nullptr, 0);
    const int firstId = first->id();
    // The first property is destroyed before the next is made, so an id that was handed out again
    // would show up here.
    first.reset();
    // No other property may be constructed between these lines, as it would take an id and shift
    // the expected numbers.
    PropertyInt second(nullptr, 0);
    PropertyInt third(nullptr, 0);
    EXPECT_EQ(second.id(), firstId + 1);
    EXPECT_EQ(third.id(), firstId + 2);
}

TEST_F(PropertyValueTest, idsAreUniqueWhenEightThreadsConstructAtOnce)
{
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    // Sized before the threads start, and each worker appends only to its own inner vector, so no
    // lock is needed here.
    std::vector<std::vector<int>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop goes on changing it while the workers
        // run.
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(PropertyBool(nullptr, false).id());
        });
    }
    // All workers must have finished before their vectors are read.
    for (std::thread& worker : workers)
        worker.join();
    QSet<int> all;
    for (const std::vector<int>& list : ids)
        all.unite(QSet<int>(list.begin(), list.end()));
    // The set drops duplicates, so the full 8 * 2000 = 16000 is reached only if no two properties
    // share an id.
    EXPECT_EQ(all.size(), threads * perThread);
}

TEST_F(PropertyValueTest, defaultOrderIsByTextInCodeUnits)
{
    PropertyInt property(nullptr, 0);
    // No text sorts before the empty one, so this is false whatever text the property has.
    EXPECT_FALSE(property.isLessThan(QString()));
    EXPECT_TRUE(property.isLessThan("x"));

    // Returns the stored value as the text, so the test controls exactly what isLessThan compares.
    class Text : public PropertyString
    {
    public:
        using PropertyString::PropertyString;
        QString toString() const override { return value(); }
    };
    // "B" is 0x42 and "a" is 0x61, so the capital comes first; an order that ignored case would
    // give the opposite result.
    EXPECT_TRUE(Text(nullptr, "B").isLessThan("a"));
    EXPECT_FALSE(Text(nullptr, "a").isLessThan("B"));
}

TEST_F(PropertyValueTest, fileNameTravelsInVariantsAndStreams)
{
    const GFileName name("dir/File.png");
    const QVariant variant = QVariant::fromValue(name);
    EXPECT_EQ(QString(variant.metaType().name()), "GFileName");
    EXPECT_EQ(variant.value<GFileName>(), name);
    // Finding the type by its name shows that it is registered with the meta-type system, beyond
    // being usable in the variant above.
    EXPECT_TRUE(QMetaType::fromName("GFileName").isValid());

    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << name;
    }
    QDataStream in(bytes);
    GFileName back;
    in >> back;
    EXPECT_EQ(back, name);
    EXPECT_TRUE(GFileName("a") < GFileName("b"));
}

} // namespace
