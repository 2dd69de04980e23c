/*
 * Checks that versionCompare looks only at the runs of digits in two strings, compares them as
 * numbers and treats other characters as separators.
 */
#include "VersionCompare.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionCompare, ordersByDigitRuns)
{
    // With equal leading runs the longer list wins: "1.4.0 beta 2" gives 1, 4, 0, 2 and beats 1,
    // 4, 0. Leading zeros do not count, and runs may exceed 64 bits.
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.4.0", "1.4.0", 0},
        {"1.4.0", "1-4-0", 0},
        {"release-1.4.0", "1.4.0", 0},
        {"1.10", "1.9", 1},
        {"1.4", "1.4.0", -1},
        {"1.4.0", "1.4", 1},
        {"1.4.0 beta 2", "1.4.0", 1},
        {"2.0", "1.99.99", 1},
        {"1.04", "1.4", 0},
        {"beta", "alpha", 0},
        {"", "", 0},
        {"beta", "0", -1},
        {"0", "", 1},
        {"20240101123", "20231231999", 1},
        {"20231231999", "20240101123", -1},
        {"1.99999999999999999999", "1.99999999999999999998", 1},
        {"2147483648", "2147483647", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(versionCompare(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapped arguments must give the exact opposite.
        EXPECT_EQ(versionCompare(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

} // namespace
