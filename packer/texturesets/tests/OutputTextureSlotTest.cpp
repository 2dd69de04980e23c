/*
 * Checks how a texture slot derives its scale from its own size and a target size, and how slots
 * and lists of slots are compared, hashed and related to each other. The scale tests come first
 * because slot equality, list keys, the compatibility factor and the subset test all build on that
 * number. The helpers make square slots, so a table row is described by type and scale alone.
 */
#include "OutputTextureSlot.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <limits>

namespace {

OutputTextureSlot slot(const QString& type, int width, int targetWidth)
{
    // The constructor takes only the slot's own size. Without the target set afterwards, the scale
    // would stay 0.
    OutputTextureSlot result(type, QSize(width, width));
    result.setTargetSize(QSize(targetWidth, targetWidth));
    return result;
}

// A slot of the given scale against a 1024 target.
OutputTextureSlot scaled(const QString& type, double scale)
{
    // Sizes are whole pixels, so 0.25 becomes 256 of 1024. A scale that is no multiple of 1/1024
    // would be rounded and not come back exactly from scale().
    return slot(type, int(std::lround(1024 * scale)), 1024);
}

TEST(OutputTextureSlot, Scale)
{
    EXPECT_DOUBLE_EQ(slot("Albedo", 512, 1024).scale(), 0.5);
    EXPECT_DOUBLE_EQ(slot("Albedo", 1024, 1024).scale(), 1.0);
    // With no target the scale is 0, not the quotient 512 / -1.
    const OutputTextureSlot unset("Albedo", QSize(512, 512));
    EXPECT_EQ(unset.targetSize(), QSize(-1, -1));
    EXPECT_EQ(unset.scale(), 0.0);
    // Only the widths count.
    OutputTextureSlot wide("Albedo", QSize(512, 8));
    wide.setTargetSize(QSize(2048, 4096));
    EXPECT_DOUBLE_EQ(wide.scale(), 0.25);
}

TEST(OutputTextureSlot, ScalesEqual)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(scalesEqual(0.0, 0.0));
    // The tolerance is relative and lies between these two cases: a deviation of 1e-13 passes, one
    // of 1e-11 does not.
    EXPECT_TRUE(scalesEqual(0.5, 0.5 * (1 + 1e-13)));
    EXPECT_FALSE(scalesEqual(0.5, 0.5 * (1 + 1e-11)));
    // An absolute tolerance would accept this pair; zero equals only zero here.
    EXPECT_FALSE(scalesEqual(0.0, 1e-300));
    EXPECT_FALSE(scalesEqual(nan, nan));
    EXPECT_FALSE(scalesEqual(nan, 1.0));
}

TEST(OutputTextureSlot, EqualityByTypeAndScale)
{
    struct Case
    {
        const char* name;
        OutputTextureSlot a;
        OutputTextureSlot b;
        bool equal;
    };
    const QList<Case> cases = {
        {"same scale, other sizes", slot("Albedo", 1024, 2048), slot("Albedo", 512, 1024), true},
        {"type differs in case", slot("Albedo", 512, 1024), slot("albedo", 512, 1024), false},
        {"other scale", slot("Albedo", 512, 1024), slot("Albedo", 1024, 1024), false},
        {"both unset", OutputTextureSlot("Albedo", QSize(1, 1)), OutputTextureSlot("Albedo", QSize(9, 9)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Equal slots must hash alike or QHash lookups would miss them. Unequal slots may collide,
        // so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
        }
    }
}

TEST(OutputTextureSlot, ListsAreOrdered)
{
    const QList<OutputTextureSlot> ab = {slot("Albedo", 1024, 1024), slot("NormalMap", 512, 1024)};
    const QList<OutputTextureSlot> ba = {slot("NormalMap", 512, 1024), slot("Albedo", 1024, 1024)};
    // Own and target sizes are both halved against ab, which leaves the scales at 1 and 0.5.
    const QList<OutputTextureSlot> abHalf = {slot("Albedo", 512, 512), slot("NormalMap", 256, 512)};
    EXPECT_FALSE(ab == ba);
    EXPECT_TRUE(ab == abHalf);
    for (size_t seed : {size_t(0), size_t(99)})
        EXPECT_EQ(qHash(ab, seed), qHash(abHalf, seed));
    EXPECT_NE(qHash(ab, 0), qHash(ba, 0));
    // An empty list hands the seed back unchanged.
    EXPECT_EQ(qHash(QList<OutputTextureSlot>(), 5), size_t(5));

    QHash<QList<OutputTextureSlot>, int> keys;
    keys.insert(ab, 1);
    keys.insert(ba, 2);
    // This key equals ab, so the insert replaces the value 1 instead of adding a third key.
    keys.insert(abHalf, 3);
    EXPECT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.value(ab), 3);
}

TEST(OutputTextureSlot, Compatibility)
{
    struct Case
    {
        const char* name;
        QList<OutputTextureSlot> sheet;
        QList<OutputTextureSlot> set;
        double factor;
    };
    // The factor is the set's scale divided by the sheet's, taken from one shared type. In the
    // fourth case Emissive has no partner, so NormalMap decides with 1 / 0.5 = 2; Albedo would
    // have given 0.25. Without a shared type the factor is 1.
    const QList<Case> cases = {
        {"equal lists", {scaled("Albedo", 0.5), scaled("NormalMap", 1)},
         {scaled("Albedo", 0.5), scaled("NormalMap", 1)}, 1.0},
        {"no common type", {scaled("Albedo", 1)}, {scaled("Emissive", 0.25)}, 1.0},
        {"set's scale over the sheet's", {scaled("Albedo", 1)}, {scaled("NormalMap", 1), scaled("Albedo", 0.5)}, 0.5},
        {"first sheet slot with a common type decides",
         {scaled("Emissive", 1), scaled("NormalMap", 0.5), scaled("Albedo", 1)},
         {scaled("Albedo", 0.25), scaled("NormalMap", 1)}, 2.0},
        {"empty lists", {}, {}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(textureSlotsCompatibility(c.sheet, c.set), c.factor);
    }
}

TEST(OutputTextureSlot, ProportionalSubset)
{
    struct Case
    {
        const char* name;
        QList<OutputTextureSlot> a;
        QList<OutputTextureSlot> b;
        bool subset;
    };
    // A subset must be non-empty, shorter than b, and reach b's scales by one common multiple. In
    // the last case the second Albedo of b counts, so both multiples are 0.5; its first Albedo
    // would give 0.25 against 0.5 and fail.
    const QList<Case> cases = {
        {"empty a", {}, {scaled("Albedo", 1)}, false},
        {"same length", {scaled("Albedo", 1)}, {scaled("Albedo", 1)}, false},
        {"multiple 0.5", {scaled("Albedo", 1)}, {scaled("Albedo", 0.5), scaled("NormalMap", 1)}, true},
        {"multiples 1 and 2 differ", {scaled("Albedo", 1), scaled("NormalMap", 0.5)},
         {scaled("Albedo", 1), scaled("NormalMap", 1), scaled("Emissive", 1)}, false},
        {"one multiple for all", {scaled("Albedo", 1), scaled("NormalMap", 0.5)},
         {scaled("NormalMap", 0.25), scaled("Emissive", 1), scaled("Albedo", 0.5)}, true},
        {"type missing in b", {scaled("Mask", 1)}, {scaled("Albedo", 1), scaled("NormalMap", 1)}, false},
        {"type differs in case", {scaled("albedo", 1)}, {scaled("Albedo", 1), scaled("NormalMap", 1)}, false},
        {"later slot of b replaces the scale", {scaled("Albedo", 1), scaled("NormalMap", 1)},
         {scaled("Albedo", 0.25), scaled("NormalMap", 0.5), scaled("Albedo", 0.5)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textureSlotsAreSubset(c.a, c.b), c.subset);
    }
}

} // namespace
