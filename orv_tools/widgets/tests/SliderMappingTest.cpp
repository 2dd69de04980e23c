/*
 * Checks the lookup tables that turn slider positions into values and back. The linear and
 * segmented tables have 10000 entries, positions 0 to 9999, while the powers of two get one entry
 * per power. The tests compare corner values, set positionOf() against a plain scan, and try
 * ranges near the ends of int. The tables must never decrease, since the way back looks for the
 * first entry that reaches a value.
 */
#include "GSliderMapping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

struct Probe { int position; int value; };

void expectValues(const GSliderMapping<int>& mapping, std::initializer_list<Probe> probes, const char* name)
{
    for (const Probe& p : probes)
        EXPECT_EQ(mapping.valueAt(p.position), p.value) << name << " at " << p.position;
}

TEST(SliderMapping, integerTablesHitTheirCornerValues)
{
    // The pieces take 25, 50 and the remaining 25 percent of the positions. The numbers fit rates
    // of 4 and 20 hundredths per position: 10 + 2499 * 4 / 100 gives 109, the next piece starts 20
    // higher at 129, and 129 + 4999 * 20 / 100 gives 1128.
    expectValues(GSliderMapping<int>::threeSegment(10, 5000, 4, 20, 25, 50, 100),
                 {{0, 10}, {2499, 109}, {2500, 129}, {7499, 1128}, {7500, 1129}, {9999, 5000}}, "zoom");
    expectValues(GSliderMapping<int>::threeSegment(0, 1000, 1, 2, 40, 20, 100),
                 {{0, 0}, {3999, 39}, {4000, 41}, {5999, 80}, {6000, 80}, {9999, 1000}}, "property editor");
    // The middle value 100 is held by both 4999 and 5000, where the halves meet; positionOf(100)
    // must return the first of them.
    expectValues(GSliderMapping<int>::twoSegment(10, 100, 1000), {{0, 10}, {4999, 100}, {5000, 100}, {9999, 1000}}, "two");
    expectValues(GSliderMapping<int>::linear(1, 100), {{0, 1}, {101, 2}, {9999, 100}}, "linear");
    expectValues(GSliderMapping<int>(), {{0, 1}, {9999, 100}}, "default");
}

TEST(SliderMapping, positionOfGoesToTheUpperEntry)
{
    const auto zoom = GSliderMapping<int>::threeSegment(10, 5000, 4, 20, 25, 50, 100);
    // 90 above the minimum at 25 positions per unit gives 2250. Values outside the range go to the
    // nearest end.
    EXPECT_EQ(zoom.positionOf(100), 2250);
    EXPECT_EQ(zoom.positionOf(110), 2500);   // no position holds 110..128
    EXPECT_EQ(zoom.positionOf(5), 0);
    EXPECT_EQ(zoom.positionOf(99999), 9999);
    EXPECT_EQ(GSliderMapping<int>::twoSegment(10, 100, 1000).positionOf(100), 4999);
}

// Against a plain scan of the table: the first entry at or above the value, or the end.
TEST(SliderMapping, positionOfMatchesALinearScan)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const GSliderMapping<int> mappings[] = {
        GSliderMapping<int>::threeSegment(0, 100000, 1, 2, 40, 20, 100),
        GSliderMapping<int>::twoSegment(-50, 0, 20),
        GSliderMapping<int>::powersOfTwo(3, 5000),
    };
    for (const auto& mapping : mappings) {
        // Reaches 10 past both ends, so values outside the table are tried too.
        std::uniform_int_distribution<int> value(mapping.minimum() - 10, mapping.maximum() + 10);
        for (int n = 0; n < 500; ++n) {
            const int v = value(random);
            int expected = mapping.count() - 1;
            // A value equal to the last entry goes to the last position, even if earlier positions
            // hold the same value.
            if (v < mapping.values().constLast()) {
                for (int i = 0; i < mapping.count(); ++i) {
                    if (mapping.values()[i] >= v) {
                        expected = i;
                        break;
                    }
                }
            }
            ASSERT_EQ(mapping.positionOf(v), expected) << v;
        }
    }
}

TEST(SliderMapping, powersOfTwoEndInsideTheIntRange)
{
    struct Case { int min, max; int count; int last; };
    // The series doubles from the minimum, or from 1 if that is lower: 3 gives 3, 6, 12, 24, 48,
    // 96. From 1 to INT_MAX it has 31 entries and must stop at 1 << 30, since another doubling
    // does not fit an int. A minimum above the maximum gives an empty table.
    const Case cases[] = {
        {1, 4096, 13, 4096},
        {0, 64, 7, 64},
        {-5, 4, 3, 4},
        {1, INT_MAX, 31, 1 << 30},
        {3, 100, 6, 96},
        {200, 100, 0, 0},
    };
    for (const Case& c : cases) {
        const auto mapping = GSliderMapping<int>::powersOfTwo(c.min, c.max);
        EXPECT_EQ(mapping.count(), c.count) << c.min << ".." << c.max;
        // An empty table has no last entry to read.
        if (c.count > 0) {
            EXPECT_EQ(mapping.values().constLast(), c.last) << c.min << ".." << c.max;
        }
    }
}

TEST(SliderMapping, wideRangesNeitherOverflowNorDecrease)
{
    // The span from INT_MIN to INT_MAX is 4294967295, too large for an int, so differences have to
    // be taken in a wider type.
    const GSliderMapping<int> mappings[] = {
        GSliderMapping<int>::linear(INT_MIN, INT_MAX),
        GSliderMapping<int>::twoSegment(INT_MIN, 0, INT_MAX),
        GSliderMapping<int>::threeSegment(0, 2000000000, 1, 2, 40, 20, 100000000),
        GSliderMapping<int>::threeSegment(0, 1000, 1, 2, 0, 100, 100),   // empty first and last pieces
        GSliderMapping<int>::threeSegment(0, 1000, 1, 2, 50, 49, 100),   // a last piece of 100 positions
    };
    for (const auto& mapping : mappings) {
        EXPECT_EQ(mapping.count(), 10000);
        // Equal neighbours are allowed, because a narrow range spreads few values over many
        // positions.
        for (int i = 1; i < mapping.count(); ++i)
            ASSERT_LE(mapping.values()[i - 1], mapping.values()[i]) << i;
    }
    EXPECT_EQ(mappings[0].valueAt(0), INT_MIN);
    EXPECT_EQ(mappings[0].valueAt(9999), INT_MAX);
    EXPECT_EQ(mappings[2].valueAt(9999), 2000000000);
}

TEST(SliderMapping, clampLowersThenRaises)
{
    GSliderMapping<double> inverted = GSliderMapping<double>::linear(5.0, 1.0);
    // With the ends swapped the order of steps shows: 3 is first lowered to the maximum 1, then
    // raised to the minimum 5. NaN has to end at the minimum.
    EXPECT_EQ(inverted.clamp(3.0), 5.0);
    const auto mapping = GSliderMapping<double>::linear(1.0, 2.0);
    EXPECT_EQ(mapping.clamp(std::nan("")), 1.0);
    EXPECT_EQ(mapping.clamp(7.0), 2.0);
    EXPECT_DOUBLE_EQ(mapping.valueAt(9999), 2.0);
    EXPECT_DOUBLE_EQ(mapping.valueAt(0), 1.0);
    EXPECT_EQ(GSliderMapping<int>::linear(10, 1000).clamp(5), 10);
}

} // namespace
