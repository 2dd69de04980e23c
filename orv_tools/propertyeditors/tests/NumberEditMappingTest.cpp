/*
 * Checks which value table intEditMapping() builds for a range and its two flags. Each case gives
 * limits and flags, the expected number of slider positions, and a few positions with the values
 * they must yield. A table row is enough to add a case.
 */
#include "NumberEditMapping.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberEditMapping, rangeAndFlagsChooseTheTable)
{
    struct Case
    {
        const char* name;
        std::int64_t min, max;
        bool percent, powerOfTwo;
        int count;
        // Probed positions and the values the slider must give there.
        QList<QPair<int, int>> probes;
    };
    // The even tables spread the span over positions 0 to 9999: for 0..64, position 5000 gives
    // 5000 * 64 / 9999, about 32. The step from span 255 to 256 is the border to three segments,
    // where position 3999 still gives only 39.
    const Case cases[] = {
        {"power of two 128..16384", 128, 16384, false, true, 8,
         {{0, 128}, {1, 256}, {2, 512}, {3, 1024}, {4, 2048}, {5, 4096}, {6, 8192}, {7, 16384}}},
        {"image quality 1..100 even", 1, 100, false, false, 10000, {{0, 1}, {4999, 50}, {9999, 100}}},
        {"mesh distance 0..64 even", 0, 64, false, false, 10000, {{0, 0}, {5000, 32}, {9999, 64}}},
        {"span 255 even", 0, 255, false, false, 10000, {{0, 0}, {4000, 102}, {9999, 255}}},
        {"span 256 three segments", 0, 256, false, false, 10000,
         {{0, 0}, {3999, 39}, {4000, 41}, {5999, 80}, {9999, 256}}},
        {"0..1000 three segments", 0, 1000, false, false, 10000, {{100, 1}, {3999, 39}, {4000, 41}, {9999, 1000}}},
        {"percent 0..400 two segments", 0, 400, true, false, 10000, {{0, 0}, {4999, 100}, {5000, 100}, {9999, 400}}},
        {"percent 90..400 is not centred on 100", 90, 400, true, false, 10000, {{0, 90}, {9999, 400}}},
        {"percent 0..100 even", 0, 100, true, false, 10000, {{0, 0}, {9999, 100}}},
        {"full int range", INT_MIN, INT_MAX, false, false, 10000,
         {{0, INT_MIN}, {3999, INT_MIN + 39}, {9999, INT_MAX}}},
        {"unsigned capped", 0, INT_MAX, false, false, 10000, {{0, 0}, {9999, INT_MAX}}},
    };
    for (const Case& c : cases) {
        const GSliderMapping<int> mapping = intEditMapping(c.min, c.max, c.percent, c.powerOfTwo);
        EXPECT_EQ(mapping.count(), c.count) << c.name;
        EXPECT_EQ(mapping.minimum(), c.min) << c.name;
        EXPECT_EQ(mapping.maximum(), c.max) << c.name;
        for (const auto& [position, value] : c.probes)
            EXPECT_EQ(mapping.valueAt(position), value) << c.name << " at " << position;
        // Probes see single positions; this check covers the whole table, so that moving the
        // slider right can never lower the value.
        EXPECT_TRUE(std::is_sorted(mapping.values().cbegin(), mapping.values().cend())) << c.name;
    }
}

} // namespace
